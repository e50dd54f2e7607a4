#pragma once
// Moved to testkit/; kept so that older includes still build.
#include "testkit/LoopbackHttpServer.h"
