// The picture command of the output tab: opens the image export window.
#include "Main.h"

void TForm1::SpeedButton1Click() {}
