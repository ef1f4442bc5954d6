#pragma once
// ToView: the image export window TToViewForm1.

#include <QWidget>

class TToViewForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TToViewForm1(QWidget* parent = nullptr);
};

extern TToViewForm1* ToViewForm1;
