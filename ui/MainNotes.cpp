// The grid's note commands: open a day's note in the note window, delete it.
#include "Main.h"

void TForm1::MakeNotePath() {}
void TForm1::PUMenuOpenClick() {}
void TForm1::PUMenuDeleteClick() {}
