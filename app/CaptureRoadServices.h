#pragma once
// Gives the capture road what lives above it: the frame list, the image and rich-text editors and
// the shutter sound.

class CQuorvexApp;

void RegisterCaptureServices(CQuorvexApp& app);
