#pragma once
// A private display server for a test process: Xvfb picked with -displayfd,
// or a headless Weston in a runtime directory of its own. Each sets the
// environment so that Qt finds only that server.
namespace private_servers {

bool StartXvfb();
// Weston is stopped, and its runtime directory removed, when the process
// ends: Qt must not see its compositor go.
bool StartWeston();
// Stops the Xvfb, if one was started.
void StopServer();

}  // namespace private_servers
