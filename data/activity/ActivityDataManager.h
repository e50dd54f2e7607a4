#pragma once

// The activity store's switches that other windows read: for now the invite reward entry,
// which the server's switch message turns on or off after login.

class ActivityDataManager {
public:
    static ActivityDataManager* Instance();

    virtual ~ActivityDataManager() = default;
    virtual bool getIsInviteRewardEnable() const { return m_inviteRewardEnable; }
    virtual void setIsInviteRewardEnable(bool on) { m_inviteRewardEnable = on; }

private:
    bool m_inviteRewardEnable = false;
};
