#ifndef _LAUNCH_SERVER_H
#define _LAUNCH_SERVER_H

class BLooper;

namespace BPrivate {

// For BApplication: while its loop runs, the launches that hand_launch_to_running() sends
// to this process's signature are posted to it as a launch's messages. Nothing happens
// unless this process claimed the application's signature.
void serve_launches(BLooper* application, const char* signature);
// Stops serving and gives the signature up, so that the next launch runs on its own.
void stop_serving_launches();

} // namespace BPrivate

#endif // _LAUNCH_SERVER_H
