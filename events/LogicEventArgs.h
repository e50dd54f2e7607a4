#pragma once

// Argument records of the logic events. The firing code builds one as a local, fills its
// public fields and fires it by constant reference; callbacks cast to the record their
// event carries and never keep the reference. Pointer fields are not owned: they point into
// the firing code's objects (an entity, a received message, a text) and are valid only for
// the duration of the fire.

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

// Types of the battle, the protocol and the config tables that some records point to.
// Only pointers are held, so declarations are enough here.
class Entity;
class CMushroom;
namespace pto::room {
class SGroupMemberInfo;
class SGroupOpen;
class SGroupInvite;
}  // namespace pto::room
namespace config::skill {
struct FunctionChangeColor;
}  // namespace config::skill

class LogicEventArgs {
public:
    virtual ~LogicEventArgs() = default;
};

// ---- Generic records: their fields mean what the carrying event says.

class IntArgs : public LogicEventArgs {
public:
    int32_t value = 0;
};

class Int2Args : public LogicEventArgs {
public:
    int32_t value1 = 0;
    int32_t value2 = 0;
};

// The creator page to open: own (value1), tab (value2) and, for another creator's page, whose.
class CreatorPageArgs : public Int2Args {
public:
    std::string creator;
};

class Int3Args : public LogicEventArgs {
public:
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
};

class Int4Args : public LogicEventArgs {
public:
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
};

class Int6Args : public LogicEventArgs {
public:
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t value6 = 0;
};

class FloatArgs : public LogicEventArgs {
public:
    float value = 0.0f;
};

class StringArgs : public LogicEventArgs {
public:
    std::string text;
};

// An editor's text and the editor that fired it (its number, from 1), so that only the window
// that opened that editor takes the text.
class EditedTextArgs : public StringArgs {
public:
    int32_t editor = 0;
};

class IntArrayArgs : public LogicEventArgs {
public:
    IntArrayArgs() = default;
    explicit IntArrayArgs(const std::list<int32_t>& source) : values(source.begin(), source.end()) {}

    std::vector<int32_t> values;
};

class IntIntStringArgs : public LogicEventArgs {
public:
    int64_t value1 = 0;
    int64_t value2 = 0;
    std::string text;
};

// A pointer to an object of the firing code, not a position.
class PointEventArgs : public LogicEventArgs {
public:
    void* pointer = nullptr;
};

class IntPointEventArgs : public LogicEventArgs {
public:
    int32_t value = 0;
    void* pointer = nullptr;
};

class Int2PointEventArgs : public LogicEventArgs {
public:
    int32_t value1 = 0;
    int32_t value2 = 0;
    void* pointer = nullptr;
};

// ---- Battle records.

class CreateEntityEventArgs : public LogicEventArgs {
public:
    Entity* entity = nullptr;
};

class DestroyEntityEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
    bool flag = false;  // as passed by the destroying code
};

class SetPlayerNameEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
    std::string playerName;
};

class KillEventArgs : public LogicEventArgs {
public:
    int32_t killedKey = 0;
    int32_t killerKey = 0;
    // Three quarters of (current score - recorded previous score) of the killed hero,
    // truncated toward zero.
    int32_t score = 0;
};

class LevelUpEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
};

class HeroRebornEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
    bool reachedTopScore = false;  // score at least the last value of the battle's score list
};

class HeroHurtEventArgs : public LogicEventArgs {
public:
    int32_t hurtKey = 0;
    int32_t attackerKey = 0;
};

class HeroChangeColorEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
    int32_t colorValue = 0;
    int32_t key1 = -1;
    int32_t key2 = -1;
    bool flag = false;
    const config::skill::FunctionChangeColor* config = nullptr;
};

// No event carries it: an entity view copies a grey/outline request into one and applies it
// on its next update. Missing parts of the row give false flags and -1 values.
class HeroChangeColor2EventArgs : public LogicEventArgs {
public:
    int32_t entityKey = -1;
    int32_t bodyIndex = -1;
    int32_t layerIndex = -1;
    bool colorPart = false;
    bool applyTo3D = false;
    bool secondColor = false;
    int32_t colorA[3] = {-1, -1, -1};
    bool bonePart = false;
    bool boneVisible = false;
    int32_t colorB[3] = {-1, -1, -1};  // percent
};

class AddHeroEventArgs : public LogicEventArgs {
public:
    int32_t playerIndex = 0;
    bool forSelectPanel = false;  // read by the hero-selection panel for the local player
    bool forHud = false;          // read by the battle HUD for the local player
};

class HeroExpChangeArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
};

class HeroMaxEnergyChangeArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
};

class LeaveBattleEventArgs : public LogicEventArgs {
public:
    int32_t playerIndex = 0;
};

class UpdateSkillIconEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
    int32_t buttonIndex = 0;
    bool flag = false;
};

// The three offered skills: their first texts in offer order, then their second texts.
class HeroScoreLevelupEventArgs : public LogicEventArgs {
public:
    // A first text that tells the random-skill panel to remove itself instead of offering.
    static constexpr const char* kRemovePanel = "[RemovePanel]";

    HeroScoreLevelupEventArgs() = default;
    HeroScoreLevelupEventArgs(int32_t entityKey, int32_t scoreLevel, std::string first1, std::string first2,
                              std::string first3, std::string second1, std::string second2,
                              std::string second3)
        : entityKey(entityKey),
          scoreLevel(scoreLevel),
          firstTexts{std::move(first1), std::move(first2), std::move(first3)},
          secondTexts{std::move(second1), std::move(second2), std::move(second3)} {}
    HeroScoreLevelupEventArgs(const HeroScoreLevelupEventArgs&) = default;
    HeroScoreLevelupEventArgs& operator=(const HeroScoreLevelupEventArgs&) = default;

    int32_t entityKey = 0;
    int32_t scoreLevel = 0;
    std::array<std::string, 3> firstTexts;
    std::array<std::string, 3> secondTexts;
};

class HeroScoreChangeEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
    int32_t level = 0;
    int32_t score = 0;
    int32_t change = 0;  // from the previous score
};

class PlaySoundEventArgs : public LogicEventArgs {
public:
    int32_t value1 = 0;
    int32_t value2 = 0;
    bool flag = false;
};

class EntityFunctionEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
    int32_t eventId = 0;  // up to 999 on the view event, 1000 or more on the logic event
    std::string param;
};

class ConformRandomSkillEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
    int32_t skill = 0;
};

class ContinuekillEventArgs : public LogicEventArgs {
public:
    ContinuekillEventArgs() = default;
    ContinuekillEventArgs(int32_t killerKey, int32_t killCount, std::string killerName,
                          std::string killedName, int32_t value1, int32_t value2)
        : killerKey(killerKey),
          killCount(killCount),
          killerName(std::move(killerName)),
          killedName(std::move(killedName)),
          value1(value1),
          value2(value2) {}
    ContinuekillEventArgs(const ContinuekillEventArgs&) = default;
    ContinuekillEventArgs& operator=(const ContinuekillEventArgs&) = default;

    int32_t killerKey = 0;
    int32_t killCount = 0;  // kill streak
    std::string killerName;
    std::string killedName;
    int32_t value1 = 0;
    int32_t value2 = 0;
};

class AIRestartEventArgs : public LogicEventArgs {
public:
    int32_t entityKey = 0;
};

class CreateMushroomEventArgs : public LogicEventArgs {
public:
    CMushroom* mushroom = nullptr;
};

class DestroyMushroomEventArgs : public LogicEventArgs {
public:
    int32_t mushroomId = 0;
};

class MatchStateArgs : public LogicEventArgs {
public:
    int32_t state = 0;
};

class HeroLeaveForOverScoreArgs : public LogicEventArgs {
public:
    HeroLeaveForOverScoreArgs() = default;
    // Copies the list; a null list gives an empty one.
    HeroLeaveForOverScoreArgs(int32_t value1, int32_t value2, int32_t value3, int32_t value4, int32_t value5,
                              int32_t value6, const std::vector<int32_t>* source)
        : value1(value1), value2(value2), value3(value3), value4(value4), value5(value5), value6(value6) {
        if (source != nullptr) {
            values = *source;
        }
    }

    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t value6 = 0;
    std::vector<int32_t> values;
};

class BattleQuickChatArgs : public LogicEventArgs {
public:
    int32_t playerIndex = 0;  // the sender
    int32_t value1 = 0;
    int32_t value2 = 0;
};

class BattleChatArgs : public LogicEventArgs {
public:
    int32_t playerIndex = 0;  // the sender
    int32_t value = 0;
    const std::string* text = nullptr;  // inside the received message
};

// The selection fields are copied from the battle frame's select-hero operation.
class SelectHeroArgs : public LogicEventArgs {
public:
    int32_t playerIndex = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t selectValue = 0;
    std::string selectText;
    int32_t selectValue1 = 0;
    int32_t selectValue2 = 0;
    int32_t selectValue3 = 0;
};

// ---- Connection, data and screen records.

class LogicNetConnectCallBackArg : public LogicEventArgs {
public:
    int32_t state = 0;  // the connection's one-byte state flag at the connect callback
};

class LoginCodeEventArgs : public LogicEventArgs {
public:
    LoginCodeEventArgs() = default;
    LoginCodeEventArgs(int32_t code, std::string text1, std::string text2, std::string text3, int32_t value)
        : code(code),
          text1(std::move(text1)),
          text2(std::move(text2)),
          text3(std::move(text3)),
          value(value) {}

    int32_t code = 0;
    std::string text1;
    std::string text2;
    std::string text3;
    int32_t value = 0;
};

class EnhanceInfoUpdateEventArgs : public LogicEventArgs {
public:
    int32_t configId = 0;  // enhance config of the changed entry
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    bool flag1 = false;
    bool flag2 = false;
};

// A pet level-up or step-up answer: `value` 1 when the level rose, else 0 (a step answer
// carries 0); `petId` the pet card the answer is about, 0 when the store held no such pet, so a
// window acts only on the answer to what it asked.
class PetGrowthArgs : public IntArgs {
public:
    int32_t petId = 0;
};

// The achievement window event of the store: `value` above 0 when the list was asked with the
// window to open; `answer` what fired it, so a list ask takes only the list's sync and a claim
// only the answer to a claim, of the award or achievement it names (0: none named).
class AchievementArgs : public IntArgs {
public:
    enum class Answer { kNone, kList, kPrize };
    Answer answer = Answer::kNone;
    int32_t awardId = 0;
    int32_t achieveId = 0;
};

class EnhanceErrorCodeEventArgs : public LogicEventArgs {
public:
    int32_t errorCode = 0;
};

class UpdateMushroomEventArgs : public LogicEventArgs {
public:
    int32_t count = 0;
};

class UpdateSkillPointEventArgs : public LogicEventArgs {
public:
    int32_t count = 0;
};

class updateRankingListArgs : public LogicEventArgs {
public:
    int32_t listType = 0;  // 27 for the guild ranking
    bool flag = false;
};

class FriendInfoUpdateEventArgs : public LogicEventArgs {
public:
    int32_t kind = 0;
};

class GetMessageEventArgs : public LogicEventArgs {
public:
    int32_t channel = 0;
    const std::string* text1 = nullptr;
    const std::string* text2 = nullptr;
    int32_t value = 0;
    const std::string* text3 = nullptr;
    const std::string* text4 = nullptr;
    // The channel's list changed as a whole (emptied at a logout, refilled from the history),
    // not by one new line: a window redraws the list from the store and announces nothing.
    bool relisted = false;
};

// A speech-to-text result: the recording's path and the recognised text.
class SpeechToTextArgs : public LogicEventArgs {
public:
    std::string path;
    std::string text;
};

// A recorded voice message the voice service finished uploading: the tag the recording was
// started with, the uploaded file's id and the voice payload the chat line carries.
class VoiceUploadFileArgs : public LogicEventArgs {
public:
    std::string tag;
    std::string fileId;
    std::string payload;
};

// A voice message the voice service finished downloading: the local file's path.
class VoiceDownloadFileArgs : public LogicEventArgs {
public:
    std::string path;
};

class GetSystemMessageEventArgs : public LogicEventArgs {
public:
    bool flag = false;
};

class QuitGroupRoomEventArgs : public LogicEventArgs {
public:
    const std::string* text = nullptr;  // an empty text when the message has none
};

class GroupMemberInfoEventArgs : public LogicEventArgs {
public:
    const pto::room::SGroupMemberInfo* message = nullptr;
};

// A server answer a store hands to the asks that wait for it (StoreAnswer), read only while the
// event runs: what a window does because the answer is its own goes through its ask.
template <class M>
class MessageArgs : public LogicEventArgs {
public:
    const M* message = nullptr;
};

class GroupOpenEventArgs : public LogicEventArgs {
public:
    const pto::room::SGroupOpen* message = nullptr;
};

class GroupInviteEventArgs : public LogicEventArgs {
public:
    const pto::room::SGroupInvite* message = nullptr;
};

class UserGuideEventArgs : public LogicEventArgs {
public:
    int32_t guideType = 0;
    int64_t value = 0;
};

class PraiseSuccessArgs : public LogicEventArgs {
public:
    std::string text;
};

class SevenDaysOpenArgs : public LogicEventArgs {
public:
    int32_t open = 0;  // 1 or 0
    bool cleared = false;  // a logout's clear: redraw the open window, open none
};

class ShopOpenArgs : public LogicEventArgs {
public:
    int32_t value = 0;
    bool cleared = false;  // a logout's clear: redraw the open shop, open none
};

class ScreenshotFinishArgs : public LogicEventArgs {
public:
    bool success = false;
    std::string path;
    int32_t channel = 0;  // the social channel the caller passed
};

class ShareFinishArgs : public LogicEventArgs {
public:
    bool success = false;
};

// The two values of the platform's ad result; -1 and -1 when fired from the share-date sync.
class MushrromAdArgs : public LogicEventArgs {
public:
    int32_t value1 = 0;
    int32_t value2 = 0;
};

class JewelBoxAdArgs : public LogicEventArgs {
public:
    int32_t value1 = 0;
    int32_t value2 = 0;
};

class PetFightingAdArgs : public LogicEventArgs {
public:
    int32_t value1 = 0;
    int32_t value2 = 0;
};

class AnniversaryWebShareArgs : public LogicEventArgs {
public:
    AnniversaryWebShareArgs() = default;
    AnniversaryWebShareArgs(std::string text1, std::string text2, std::string text3, std::string text4)
        : text1(std::move(text1)),
          text2(std::move(text2)),
          text3(std::move(text3)),
          text4(std::move(text4)) {}

    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
};

class SetMapUnitDataEventArgs : public LogicEventArgs {
public:
    int32_t unitValue = 0;
    const void* unitData = nullptr;
    int32_t value1 = 0;
    int32_t value2 = 0;
    bool flag = false;
};

class ClearMapUnitDataEventArgs : public LogicEventArgs {
public:
    const void* unitData = nullptr;
};

class EntityChangeOpacityEventArgs : public LogicEventArgs {
public:
    uint64_t unitValue = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t opacity = 0;  // 100 when a unit is set, 255 when it is cleared
};

class UpdateCreativeWorkshopDataEventArgs : public LogicEventArgs {
public:
    int32_t value1 = -1;
    int32_t value2 = -1;
    std::string text;
    uint64_t value = 0;
};
