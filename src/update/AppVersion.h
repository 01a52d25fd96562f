#pragma once

/** The release version of this build, as shown to the user and compared with the newest release by the
    update check. The plug-in's identity version towards hosts is a separate, fixed value. */
inline constexpr const char* appVersion = "1.1.3";
