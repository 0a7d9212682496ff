// Registers every engine component type (physics, navigation, visuals, widgets, tweens, animators).
#pragma once

namespace cb {
void RegisterEngineTypes();  // safe to call more than once
}
