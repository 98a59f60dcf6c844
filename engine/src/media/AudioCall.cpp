/*
 * Formats an audio call as one line of text: the name of its kind, then just the arguments that
 * kind uses. The free toString supplies the name and the member appends the rest.
 */
#include "engine/media/AudioCall.h"

#include <cstdio>

namespace engine {

const char* toString(AudioCall::Kind kind)
{
    switch (kind) {
    case AudioCall::Kind::PreloadMusic: return "PreloadMusic";
    case AudioCall::Kind::PlayMusic: return "PlayMusic";
    case AudioCall::Kind::PauseMusic: return "PauseMusic";
    case AudioCall::Kind::ResumeMusic: return "ResumeMusic";
    case AudioCall::Kind::StopMusic: return "StopMusic";
    case AudioCall::Kind::SetMusicVolume: return "SetMusicVolume";
    case AudioCall::Kind::PreloadEffect: return "PreloadEffect";
    case AudioCall::Kind::UnloadEffect: return "UnloadEffect";
    case AudioCall::Kind::PlayEffect: return "PlayEffect";
    case AudioCall::Kind::StopEffect: return "StopEffect";
    case AudioCall::Kind::StopAllEffects: return "StopAllEffects";
    case AudioCall::Kind::PauseAllEffects: return "PauseAllEffects";
    case AudioCall::Kind::ResumeAllEffects: return "ResumeAllEffects";
    case AudioCall::Kind::SetEffectsVolume: return "SetEffectsVolume";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new kind is not handled.
    return "?";
}

std::string AudioCall::toString() const
{
    // The qualification is needed: inside the class, the member toString hides the free function.
    std::string line = engine::toString(kind);
    // Holds only the formatted numbers. File names of any length are appended to the string
    // directly.
    char buffer[96];
    switch (kind) {
    case Kind::PreloadMusic:
    case Kind::PreloadEffect:
    case Kind::UnloadEffect:
        line += " " + file;
        break;
    case Kind::PlayMusic:
        line += " " + file + (loop ? " loop" : " once");
        break;
    case Kind::StopMusic:
        if (releaseData)
            line += " release";
        break;
    case Kind::SetMusicVolume:
    case Kind::SetEffectsVolume:
        // %g drops trailing zeros, so 0.5 prints as " 0.5" and 1.0 as " 1".
        std::snprintf(buffer, sizeof buffer, " %g", double(volume));
        line += buffer;
        break;
    case Kind::PlayEffect:
        // A looping effect reads like "PlayEffect a.wav loop pitch=1 pan=0 gain=1 -> 3", ending in
        // the effect id.
        std::snprintf(buffer, sizeof buffer, "%s pitch=%g pan=%g gain=%g -> %u", loop ? " loop" : "",
                      double(pitch), double(pan), double(gain), effectId);
        line += " " + file + buffer;
        break;
    case Kind::StopEffect:
        line += " " + std::to_string(effectId);
        break;
    case Kind::PauseMusic:
    case Kind::ResumeMusic:
    case Kind::StopAllEffects:
    case Kind::PauseAllEffects:
    case Kind::ResumeAllEffects:
        break;
    }
    return line;
}

} // namespace engine
