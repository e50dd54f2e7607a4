#pragma once

// Which messages answer which request, read from MessageAnswers.inc (the wire's fact, beside the
// id table): the scripted servers answer by it, and a message no request is answered by is a
// notice. Ids are those of MessageIds.inc. Built on first use, then only read.

#include <string>
#include <vector>

namespace pto {

// Every message the server sends back for that request, the usual one first; empty for a request
// nothing answers, and for an id that is no request.
const std::vector<int>& answersOf(int requestId);
// A message the client sends (a row of its own in the table).
bool isRequest(int messageId);
// A server message that answers no request: the server's own word.
bool isNotice(int messageId);
// Whether that message comes back for that request.
bool answers(int messageId, int requestId);
// The requests that message answers, in the table's order.
std::vector<int> requestsAnsweredBy(int messageId);

// What is wrong with the table against the id table, one line each: a name the id table lacks,
// a request with two rows, a notice or record that a row names as an answer, a message in two
// kinds, an id in no row. Empty when it holds.
std::vector<std::string> answerTableFaults();

}  // namespace pto
