#include "widgets/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitOnce()
{
    Q_INIT_RESOURCE(orbelin);
}

void InitOrbelinResources()
{
    static const bool done = (InitOnce(), true);
    (void)done;
}
