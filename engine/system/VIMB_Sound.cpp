// The sound group of the system object (not built yet: silent).
#include "engine/system/VIMB_Impl.h"

bool VIMB_Impl::InitSound() { sound.started = true; return true; }
void VIMB_Impl::ShutdownSound() { sound.started = false; }
void VIMB_Impl::UpdateSound(float) {}
int32_t VIMB_Impl::LoadSample(const char*) { return 0; }
void VIMB_Impl::FreeSample(int32_t) {}
void VIMB_Impl::FreeAllSamples() {}
void VIMB_Impl::PlaySample(int32_t, bool) {}
void VIMB_Impl::PlaySampleInstance(int32_t) {}
void VIMB_Impl::StopSample(int32_t) {}
void VIMB_Impl::PauseAllSound(bool) {}
void VIMB_Impl::PauseSample(int32_t) {}
bool VIMB_Impl::IsSamplePaused(int32_t) { return false; }
bool VIMB_Impl::IsSamplePlaying(int32_t) { return false; }
void VIMB_Impl::SetSampleVolume(int32_t, float) {}
float VIMB_Impl::SampleVolume(int32_t) { return 0; }
void VIMB_Impl::SetSampleMasterVolume(float) {}
float VIMB_Impl::SampleMasterVolume() { return 1; }
void VIMB_Impl::PlayStreamOnce(const char*, float) {}
int32_t VIMB_Impl::LoadMusic(const char*) { return 0; }
void VIMB_Impl::FreeMusic(int32_t) {}
void VIMB_Impl::FreeAllMusic() {}
void VIMB_Impl::PlayMusic(int32_t, bool, float) {}
void VIMB_Impl::StopMusic(int32_t, float) {}
void VIMB_Impl::PauseMusic(int32_t) {}
void VIMB_Impl::SetMusicVolume(int32_t, float) {}
float VIMB_Impl::MusicVolume(int32_t) { return 0; }
bool VIMB_Impl::IsMusicPaused(int32_t) { return false; }
bool VIMB_Impl::IsMusicPlaying(int32_t) { return false; }
bool VIMB_Impl::IsMusicFading(int32_t) { return false; }
void VIMB_Impl::SetMusicMasterVolume(float) {}
float VIMB_Impl::MusicMasterVolume() { return 1; }
VIMB_SOUND2* VIMB_Impl::NewSoundObject(const char*) { return nullptr; }
void VIMB_Impl::DeleteSoundObject(VIMB_SOUND2*) {}
