#pragma once

// Makes the icons and the disclaimer text compiled into widgets available; any number of calls.
void InitOrbelinResources();
