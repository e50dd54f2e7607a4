#include "data/role/RoleInfoManager.h"

std::string RoleInfoManager::getSimpleName(const std::string& name, std::string* tagOut) {
    if (tagOut != nullptr) tagOut->clear();
    const size_t hash = name.find('#');
    if (hash == std::string::npos) return name;
    // The tag ends at the first line break after its '#', so a break before the tag stays in
    // the simple name once and is not repeated.
    const size_t brk = name.find('\n', hash);
    if (tagOut != nullptr) *tagOut = name.substr(hash, brk == std::string::npos ? std::string::npos : brk - hash);
    if (brk == std::string::npos) return name.substr(0, hash);
    return name.substr(0, hash) + name.substr(brk);
}
