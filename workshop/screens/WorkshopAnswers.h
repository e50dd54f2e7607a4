#pragma once

// Every answer the workshop gives the layers below it, installed from the app's start-up.

namespace workshop {

void installAnswers();
void uninstallAnswers();

}  // namespace workshop
