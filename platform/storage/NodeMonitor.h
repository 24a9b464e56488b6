#ifndef _NODE_MONITOR_H
#define _NODE_MONITOR_H

#include <SupportDefs.h>

class BMessenger;

// A node by device and inode, as a folder is known to the node monitor.
struct node_ref
{
	node_ref();
	node_ref(dev_t device, ino_t node);

	bool operator==(const node_ref& ref) const;
	bool operator!=(const node_ref& ref) const;
	bool operator<(const node_ref& ref) const;

	dev_t device;
	ino_t node;
};

// What watch_node() is asked to report.
enum
{
	B_STOP_WATCHING = 0x0000,
	B_WATCH_NAME = 0x0001,
	B_WATCH_STAT = 0x0002,
	B_WATCH_ATTR = 0x0004,
	B_WATCH_DIRECTORY = 0x0008,
};

// The "opcode" of a B_NODE_MONITOR message.
enum
{
	B_ENTRY_CREATED = 1,
	B_ENTRY_REMOVED = 2,
	B_ENTRY_MOVED = 3,
	B_STAT_CHANGED = 4,
	B_ATTR_CHANGED = 5,
};

enum
{
	B_NODE_MONITOR = 'NDMN'
};

// Watches a folder. B_WATCH_DIRECTORY reports the entries created in it, removed from it
// or moved; B_WATCH_STAT and B_WATCH_ATTR, unlike the original platform, which watched
// each node by itself, report the changes of the files in the watched folder. Every
// B_NODE_MONITOR message has "opcode" (int32), "device" (int32), "directory" (int64) and
// "name" (string), the entry's folder and name; B_ENTRY_MOVED also "from directory",
// "to directory" and "from name", and "name" is the new name. Changes to one entry that
// come in a burst arrive as one message, a short time after the burst. B_STOP_WATCHING
// ends the watch of the folder for the target.
status_t watch_node(const node_ref* node, uint32 flags, const BMessenger& target);
// Ends every watch of the target.
status_t stop_watching(const BMessenger& target);

#endif // _NODE_MONITOR_H
