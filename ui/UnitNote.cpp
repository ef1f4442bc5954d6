#include "UnitNote.h"

TFormNote* FormNote = nullptr;

TFormNote::TFormNote(QWidget* parent) : QWidget(parent, Qt::Window)
{
    FormNote = this;
}
