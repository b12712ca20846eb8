#pragma once
// Resource identifiers shared by the resource script and the program.
#define IDI_MAINICON 1
// Cursors are named resources, "HANDPOINT" (open hand) and "HANDPOINTDOWN"
// (closed hand); no numeric identifiers, so that the names stay names.
