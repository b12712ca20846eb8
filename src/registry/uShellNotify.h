#pragma once
// The one notification that tells the shell that file associations changed.
#include <functional>

// Tells the shell that associations changed (SHChangeNotify, or the test's
// function set by SetShellNotify).
void NotifyAssociationsChanged();

// Tells the shell that associations changed; tests count the calls. An empty
// function restores SHChangeNotify.
void SetShellNotify(std::function<void()> Notify);
