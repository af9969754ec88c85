// The file group of the system object (not built yet: nothing is mounted).
#include "engine/system/VIMB_Impl.h"

char* VIMB_Impl::LoadFile(const char*, int32_t* size) { if (size) *size = 0; return nullptr; }
void VIMB_Impl::FreeFile(void*) {}
bool VIMB_Impl::MountFileSystem(const char*, void*) { return false; }
void VIMB_Impl::UnmountFileSystem(const char*) {}
void VIMB_Impl::UnmountAll() {}
