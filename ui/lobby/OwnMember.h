#pragma once

// The own member record of an invitation answer: the own role's listed fields, nothing else.

namespace pto::room {
class MemberInfo;
}

namespace lobby {

void fillOwnMemberInfo(pto::room::MemberInfo* member);

}  // namespace lobby
