#include "ToView.h"

TToViewForm1* ToViewForm1 = nullptr;

TToViewForm1::TToViewForm1(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ToViewForm1 = this;
}
