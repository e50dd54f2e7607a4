/*
 * Finds the first valid account; the pointer lasts only until clear().
 */
#include "platform/AccountsManager.h"

AccountsManager AccountsManager::s_Instance;

const AccountInfo* AccountsManager::getValideAccount() const {
    for (const auto& a : accounts_)
        if (a && a->valid) return a.get();
    return nullptr;
}
