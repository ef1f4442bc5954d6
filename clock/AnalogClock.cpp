#include "AnalogClock.h"

#include "Image.h"

void SetupClock(platform::TImage* image, int width, int height)
{
    image->SetPictureSize(width, height);
}

void UpdateClock(platform::TImage*) {}
