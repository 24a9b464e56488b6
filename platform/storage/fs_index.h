#ifndef _FS_INDEX_H
#define _FS_INDEX_H

#include <dirent.h>

#include <SupportDefs.h>

// Volume indexes of attribute names. Each call returns 0 on success and an error code
// otherwise (also left in errno).
DIR* fs_open_index_dir(dev_t device);
struct dirent* fs_read_index_dir(DIR* dir);
int fs_close_index_dir(DIR* dir);
void fs_rewind_index_dir(DIR* dir);
int fs_create_index(dev_t device, const char* name, int type, uint32 flags);
int fs_remove_index(dev_t device, const char* name);

#endif // _FS_INDEX_H
