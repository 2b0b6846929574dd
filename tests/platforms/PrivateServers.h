#pragma once
// A private display server for a test process: Xvfb picked with -displayfd,
// or a headless Weston in a runtime directory of its own. Each sets the
// environment so that the toolkit finds only that server.
namespace private_servers {

bool StartXvfb();
bool StartWeston();
// Stops whichever was started and removes what it left.
void StopServer();

}  // namespace private_servers
