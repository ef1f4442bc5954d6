#pragma once
// AnalogClock: the analog clock of the clock tab, drawn into an image control.

namespace platform {
class TImage;
}

void SetupClock(platform::TImage* image, int width, int height);
void UpdateClock(platform::TImage* image);
