#include <cstdio>

#include "log/Log.h"
#include "scene/World.h"

int main() {
    vb::World world;
    for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
    vb::LogInfo("app", "ran {} frames", world.Time().frameCount());
    return 0;
}
