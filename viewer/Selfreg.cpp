#include "Selfreg.h"

#include "RegistryKey.h"
#include "Showvalues.h"

namespace pictura::viewer {

ViewerSettings LoadSettings(platform::RegistryKey& key)
{
    return ReadShowValues(key);
}

void SaveSettings(platform::RegistryKey& key, const ViewerSettings& settings)
{
    WriteShowValues(key, settings);
}

ShowSettings ToShowSettings(const ViewerSettings& settings)
{
    ShowSettings show;
    show.PlayDelayTime = settings.PlayDelayTime;
    show.ShowPictureType = settings.ShowPictureType;
    show.LoopPlay = settings.LoopPlay != 0;
    show.ShowComment = settings.ShowComment != 0;
    show.AnimateSwitch = settings.AnimateSwitch != 0;
    return show;
}

} // namespace pictura::viewer
