#pragma once

namespace vorlinth_desktop {

// How long after one frame of a shown scene its next one is asked for, by
// every host of a scene (a workspace area, the overlays, the lock screen
// and its preview, the screen-saver program): about 30 frames a second, the
// pace a scene is made to be watched at, whatever the screen's refresh.
inline constexpr double kSceneRepaintSeconds = 0.033;

}  // namespace vorlinth_desktop
