#pragma once
// UnitNote: the note window TFormNote, which edits the note of one day.

#include <QWidget>

class TFormNote : public QWidget {
    Q_OBJECT
public:
    explicit TFormNote(QWidget* parent = nullptr);
};

extern TFormNote* FormNote;
