#include "Selfreg.h"

#include "RegistryKey.h"

namespace pictura::viewer {

namespace {

std::int32_t readOr(const platform::RegistryKey& key, const char* name, std::int32_t fallback)
{
    return key.readInteger(name).value_or(fallback);
}

} // namespace

ViewerSettings LoadSettings(const platform::RegistryKey& key)
{
    const ViewerSettings defaults;
    ViewerSettings s;
    s.PlayDelayTime = readOr(key, "PlayDelayTime", defaults.PlayDelayTime);
    s.ShowPictureType = readOr(key, "ShowPictureType", defaults.ShowPictureType);
    s.LoopPlay = readOr(key, "LoopPlay", defaults.LoopPlay);
    s.PlayMusic = readOr(key, "PlayMusic", defaults.PlayMusic);
    s.ShowComment = readOr(key, "ShowComment", defaults.ShowComment);
    s.AnimateSwitch = readOr(key, "AnimateSwitch", defaults.AnimateSwitch);
    return s;
}

void SaveSettings(platform::RegistryKey& key, const ViewerSettings& settings)
{
    key.writeInteger("PlayDelayTime", settings.PlayDelayTime);
    key.writeInteger("ShowPictureType", settings.ShowPictureType);
    key.writeInteger("LoopPlay", settings.LoopPlay);
    key.writeInteger("PlayMusic", settings.PlayMusic);
    key.writeInteger("ShowComment", settings.ShowComment);
    key.writeInteger("AnimateSwitch", settings.AnimateSwitch);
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
