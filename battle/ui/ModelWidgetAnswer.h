#pragma once

// ModelWidgetCalls answered by ModelNode, installed at start-up by app/.
void installModelWidgetAnswer();
void uninstallModelWidgetAnswer();
