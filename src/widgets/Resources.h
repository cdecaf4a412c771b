#pragma once

// Makes the icon and the disclaimer text of the static library available; any number of calls.
void InitOrbelinResources();
