// The role store's rank tier widgets in their three styles and the tier change animation.

#include "ui/store/RankTiers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Node.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "ui/store/StoreNodes.h"

using config::fight::FightLevelConfig;
using engine::Node;
using storeview::child;

namespace {

constexpr const char* kTiersLayout = "Gui/TiersCell.csb";
constexpr const char* kEmblemJson = "Spine/DuanWei/duanwei.json";
constexpr const char* kEmblemAtlas = "Spine/DuanWei/duanwei.atlas";
constexpr const char* kStarJson = "Spine/Duanwei/star2.json";
constexpr const char* kStarAtlas = "Spine/Duanwei/star2.atlas";
constexpr const char* kNothing = "Common/nothing.png";
constexpr const char* kStarBurst = "Particle/xingxingbaozha/xingxingbaozha.plist";
constexpr int kCountStars = 8;      // from this many tier stars on, a count replaces the icons
constexpr int kManyStars = 100;     // above this, the "2"/"3" clips

// Null when the table holds no row for the level. The callers decide what that means:
// setFightLevel draws the fallback tier, playFightLevelAnim plays nothing.
const FightLevelConfig* tierRow(int level) {
    return zeph::xconf::TableConfigs::get<FightLevelConfig>(data::levelRowId(level, 220));
}

std::string numeral(int n) { return "Ver_5/Word/rome_" + std::to_string(n) + ".png"; }

// Splits 0xRRGGBB by shifts, each cast keeping the low byte: 0xFF8000 gives 255, 128, 0. A Text
// gets its text colour, any other node its node colour, and kKeepColor leaves what is there.
void colour(Node* n, int rgb) {
    if (n == nullptr || rgb == RoleInfoManager::kKeepColor) return;
    const engine::Color3B c(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
    if (auto* text = dynamic_cast<engine::ui::Text*>(n))
        text->setTextColor(engine::Color4B(c.r, c.g, c.b, 255));
    else
        n->setColor(c);
}

// A null node or one of another type fails the cast and is skipped, here and in loadIcon, so
// callers pass on their lookups unchecked.
void setText(Node* n, const std::string& s) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(n)) text->setString(s);
}

void loadIcon(Node* n, const std::string& frame) {
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(n)) image->loadTexture(frame, engine::ui::TextureResType::Plist);
}

// The cell is cloned from the layout once and kept under its template name, so later draws refill
// the same one. playFightLevelAnim looks for "Cell" and so needs a widget drawn in style 0.
Node* cellOf(Node* node, const char* name) {
    Node* cell = node->getChildByName(name);
    if (cell == nullptr) {
        cell = storeview::cloneTemplate(kTiersLayout, name);
        if (cell == nullptr) return nullptr;
        cell->setPosition(engine::Vec2(0, 0));
        node->addChild(cell, 0, name);
    }
    return cell;
}

// The seven check boxes under `holder`: shown up to the tier's stars, selected up to the held.
// They show the stars and take no touch: a tap would tick a star the player does not hold, and
// it goes to what holds the widget (a row's tap) instead.
void checkBoxes(Node* holder, int tierStars, int held) {
    // With 5 tier stars and 3 held, boxes 1 to 5 show, 1 to 3 of them are ticked, and 6 and 7 are
    // hidden.
    for (int i = 1; i <= 7; ++i) {
        auto* box = dynamic_cast<engine::ui::CheckBox*>(holder->getChildByName(std::to_string(i)));
        if (box == nullptr) continue;
        box->setTouchEnabled(false);
        box->setVisible(i <= tierStars);
        box->setSelected(i <= held);
    }
}

void backs(Node* holder, bool vip) {
    if (Node* back = holder->getChildByName("Back")) back->setVisible(!vip);
    if (Node* back = holder->getChildByName("Back_VIP")) back->setVisible(vip);
}

Node* starGroup(Node* cell, int n) { return cell->getChildByPath("Star/" + std::to_string(n)); }

// In the full cell group 1 is the number display, and groups 2 to 7 hold the star icons for tiers
// of that many stars.
void hideStarGroups(Node* cell) {
    for (int n = 1; n <= 7; ++n)
        if (Node* g = starGroup(cell, n)) g->setVisible(false);
}

// The animation is built on a star's first use and found again by its name afterwards, so redraws
// do not stack a second one on the star.
engine::SkeletonAnimation* starAni(Node* star) {
    auto* ani = dynamic_cast<engine::SkeletonAnimation*>(star->getChildByName("StarAni"));
    if (ani != nullptr) return ani;
    ani = engine::SkeletonAnimation::createWithJsonFile(kStarJson, kStarAtlas, 1.f);
    if (ani == nullptr) return nullptr;
    ani->setVisible(true);
    const auto& size = star->getContentSize();
    ani->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    star->addChild(ani, 0, "StarAni");
    return ani;
}

void paint(engine::SkeletonAnimation* emblem, const char* slot, const char* attachment, const std::string& frame) {
    if (!emblem->replaceAttachmentPicture(slot, attachment, frame))
        engine::log("tier emblem: %s not painted with %s", slot, frame.c_str());
}

// Shows or hides the node after `delay` seconds, on the widget's own schedule so that the step
// goes with the widget.
void later(Node* owner, Node* target, bool show, float delay, const std::string& key) {
    if (target == nullptr) return;
    // The timer holds its own reference, so the target still exists when the step runs, even if it
    // was taken out of the tree meanwhile.
    engine::RefPtr<Node> keep(target);
    owner->scheduleOnce([keep, show](float) { keep->setVisible(show); }, delay, key);
}

}  // namespace

namespace storeview {

// Style 2 fills children the node already has, style 1 a cloned small cell, and style 0 the full
// cell with the animated emblem, particles and stars. Any other style makes the node visible and
// draws nothing in it.
void setFightLevel(const RoleInfoManager& roles, Node* node, int level, int stars, int style, int nameColor, bool vip) {
    if (node == nullptr) return;
    const FightLevelConfig* row = tierRow(level);
    if (row == nullptr) row = zeph::xconf::TableConfigs::get<FightLevelConfig>(RoleInfoManager::kFallbackTierRow);
    if (row == nullptr) {
        node->setVisible(false);
        return;
    }
    node->setVisible(true);
    const int tierStars = row->StarCount;
    // The tier's own star count decides, not the stars held: a tier of 7 draws icons, a tier of 8
    // writes the held stars as a number even when that number is 0.
    const bool counted = tierStars >= kCountStars;

    if (style == 2) {
        setText(child<Node>(node, "Name"), row->Name);
        setText(node->getChildByPath("Cup/Name"), row->Name);
        loadIcon(child<Node>(node, "Icon"), row->Icon);
        if (Node* name = node->getChildByName("Name")) name->setVisible(!counted);
        if (Node* star = child<Node>(node, "Star")) {
            backs(star, vip);
            star->setVisible(!counted);
            checkBoxes(star, tierStars, stars);
        }
        if (Node* cup = child<Node>(node, "Cup")) {
            backs(cup, vip);
            cup->setVisible(counted);
            if (counted) setText(child<Node>(cup, "Num"), std::to_string(stars));
        }
        return;
    }
    if (style == 1) {
        Node* cell = cellOf(node, "Cell_Small");
        if (cell == nullptr) return;
        Node* name = child<Node>(cell, "Name");
        setText(name, row->Name);
        colour(name, nameColor);
        loadIcon(child<Node>(cell, "Icon"), row->Icon);
        // In the small cell "Star/1" holds the check boxes and "Star/2" the number. In the full
        // cell "Star/1" is the number, so the paths of the two layouts cannot be shared.
        Node* icons = cell->getChildByPath("Star/1");
        Node* count = cell->getChildByPath("Star/2");
        if (icons != nullptr && count != nullptr) {
            icons->setVisible(!counted);
            count->setVisible(counted);
            // Both drawn whichever shows, so a widget that showed the icons before is as one drawn now.
            Node* num = child<Node>(count, "Num");
            setText(num, std::to_string(stars));
            colour(num, nameColor);
            checkBoxes(icons, tierStars, stars);
        }
        return;
    }
    if (style != 0) return;

    Node* cell = cellOf(node, "Cell");
    if (cell == nullptr) return;
    cell->setVisible(true);
    Node* name = child<Node>(cell, "Name");
    setText(name, row->Name);
    colour(name, nameColor);

    if (Node* icon = child<Node>(cell, "Icon")) {
        // Created on the first draw only. The name "FightLevel" is also how playFightLevelAnim
        // finds the emblem, so the two must agree.
        auto* emblem = dynamic_cast<engine::SkeletonAnimation*>(icon->getChildByName("FightLevel"));
        if (emblem == nullptr) {
            emblem = engine::SkeletonAnimation::createWithJsonFile(kEmblemJson, kEmblemAtlas, 1.f);
            if (emblem != nullptr) {
                const auto& size = icon->getContentSize();
                emblem->setPosition(engine::Vec2(size.width / 2, size.height / 2));
                icon->addChild(emblem, 0, "FightLevel");
            }
        }
        if (emblem != nullptr) {
            // The idle clip and the pictures are set again on each draw, because
            // playFightLevelAnim leaves its own clip on track 0 and may leave the other tier's
            // badge in some slots.
            emblem->setAnimation(0, tierStars <= kManyStars ? "ui" : "ui2", true);
            paint(emblem, "tiers_2", "tiers_2", row->BadgeTexture);
            paint(emblem, "tiers_3", "tiers_3", row->BadgeTexture);
            paint(emblem, "tiers_4", "tiers_3", row->BadgeTexture);
            // Sub-levels 1 to 6 have a numeral, 3 giving "Ver_5/Word/rome_3.png". Anything else
            // paints the blank picture, so that the numeral of an earlier tier does not stay.
            paint(emblem, "rome_1", "rome_1", row->SubLevel >= 1 && row->SubLevel <= 6 ? numeral(row->SubLevel) : kNothing);
        }
    }

    if (Node* effect = cell->getChildByName("Effect")) {
        std::string all;
        for (const std::string& e : row->Effects) all += e;
        // The joined file names, kept as the cell's string tag, tell whether the particles on show
        // are already this tier's. A redraw with the same files leaves them running; a different
        // list clears them and builds new ones.
        if (cell->getStringTag().empty() || cell->getStringTag() != all) {
            effect->removeAllChildren();
            cell->setStringTag(all);
            const auto& size = effect->getContentSize();
            for (const std::string& file : row->Effects) {
                if (auto* particles = engine::ParticleSystem::create(file)) {
                    particles->setPosition(engine::Vec2(size.width / 2, size.height / 2));
                    effect->addChild(particles);
                }
            }
        }
    }

    hideStarGroups(cell);
    if (Node* num = cell->getChildByName("Num")) num->setVisible(false);
    if (counted) {
        if (Node* group = child<Node>(cell, "Star/1")) {
            group->setVisible(true);
            setText(child<Node>(group, "Num"), std::to_string(stars));
        }
        return;
    }
    // Counted tiers have returned by now, so n is 2 to 7; a one-star tier takes group 2, since
    // group 1 is the number. With 4 tier stars and 2 held, group 4 shows, stars 1 and 2 playing
    // "star_glow", 3 and 4 "star_black".
    const int n = std::max(tierStars, 2);
    Node* group = starGroup(cell, n);
    if (group == nullptr) {
        engine::log("tier cell: no star group %d; skipped", n);
        return;
    }
    group->setVisible(true);
    for (int i = 1; i <= n; ++i) {
        Node* star = group->getChildByName(std::to_string(i));
        if (star == nullptr) continue;
        if (auto* ani = starAni(star)) ani->setAnimation(0, i <= stars ? "star_glow" : "star_black", true);
    }
}

// Plays over a widget that setFightLevel has drawn in style 0 before: the cell and the emblem are
// looked up here, not created. Every return of 0 comes before the first change to the widget,
// which then stays as it was.
int playFightLevelAnim(const RoleInfoManager& roles, Node* widget, int level, bool promoted) {
    if (widget == nullptr) return 0;
    const std::vector<int>& open = roles.m_openFightLevels;
    auto it = std::find(open.begin(), open.end(), level);
    // A tier outside the open list has no neighbour to animate from.
    if (it == open.end()) return 0;
    const size_t k = static_cast<size_t>(it - open.begin());
    // Neighbours go by position in the open list. With levels 1, 2 and 3 open, a promotion to 2
    // comes from 1 and a demotion to 2 from 3. Nothing stands before the first for a promotion,
    // nor after the last for a demotion.
    if (promoted ? k == 0 : k + 1 >= open.size()) return 0;
    const int previous = open[promoted ? k - 1 : k + 1];
    const FightLevelConfig* now = tierRow(level);
    const FightLevelConfig* before = tierRow(previous);
    if (now == nullptr || before == nullptr) return 0;

    Node* cell = widget->getChildByName("Cell");
    if (cell == nullptr) {
        engine::log("tier animation: no \"Cell\"; nothing played");
        return 0;
    }
    auto* emblem = dynamic_cast<engine::SkeletonAnimation*>(cell->getChildByPath("Icon/FightLevel"));
    if (emblem == nullptr) {
        engine::log("tier animation: no emblem; nothing played");
        return 0;
    }
    auto numeralOf = [](int n) { return n != 0 ? numeral(n) : std::string(kNothing); };
    // In both directions tiers_2 gets the badge of the tier earlier in the open list, and tiers_3
    // and tiers_4 that of the later one. The numerals go by time instead: rome_1 is the tier left,
    // rome_5 the tier reached.
    paint(emblem, "tiers_2", "tiers_2", promoted ? before->BadgeTexture : now->BadgeTexture);
    paint(emblem, "tiers_3", "tiers_3", promoted ? now->BadgeTexture : before->BadgeTexture);
    paint(emblem, "tiers_4", "tiers_3", promoted ? now->BadgeTexture : before->BadgeTexture);
    paint(emblem, "rome_1", "rome_1", numeralOf(before->SubLevel));
    paint(emblem, "rome_5", "rome_5", numeralOf(now->SubLevel));

    const bool samePicture = now->BadgeTexture == before->BadgeTexture;
    // The tier later in the open list decides, whichever way the change goes: the new one on a
    // promotion, the old one on a demotion.
    const bool many = (promoted ? now->StarCount : before->StarCount) > kManyStars;
    const char* clip;
    int result;
    // The result is 1 when the badge picture stays, 2 when it changes, and 3 when it changes and
    // the count is above kManyStars. A demotion from a tier of 120 stars to one with another badge
    // plays "jiangduan3" and returns -3.
    if (samePicture) {
        clip = many ? "ui2" : (promoted ? "shengduan2" : "jiangduan2");
        result = 1;
    } else {
        clip = promoted ? (many ? "shengduan3" : "shengduan") : (many ? "jiangduan3" : "jiangduan");
        result = many ? 3 : 2;
    }
    if (!promoted) result = -result;
    emblem->setAnimation(0, clip, false);
    // Seconds until the old stars give way to the new. The timers and the queued star clips below
    // all build on d, so they move together when it changes.
    const float d = promoted ? 0.8f : (samePicture ? 0.5f : 2.0f);

    hideStarGroups(cell);
    // The clamp keeps to the groups with star icons: a one-star tier uses group 2, as in
    // setFightLevel.
    const int n = std::clamp(before->StarCount, 2, 7);
    if (Node* old = starGroup(cell, n)) {
        old->setVisible(true);
        later(widget, old, false, d, "tierOldStars");
        for (int i = 1; i <= n; ++i) {
            Node* star = old->getChildByName(std::to_string(i));
            auto* ani = star != nullptr ? dynamic_cast<engine::SkeletonAnimation*>(star->getChildByName("StarAni")) : nullptr;
            if (ani != nullptr) ani->setAnimation(0, promoted ? "star_black3" : "star_black", false);
        }
    }
    if (now->StarCount <= kManyStars) {
        const int m = std::clamp(now->StarCount, 2, 7);
        Node* fresh = starGroup(cell, m);
        if (fresh != nullptr) {
            fresh->setVisible(false);
            later(widget, fresh, true, d, "tierNewStars");
            if (promoted) {
                Node* star = fresh->getChildByName("1");
                auto* ani = star != nullptr ? dynamic_cast<engine::SkeletonAnimation*>(star->getChildByName("StarAni")) : nullptr;
                // Queued with the delay rather than set, so the star does not light up while its
                // group is still hidden.
                if (ani != nullptr) ani->addAnimation(0, "star_glow2", false, d);
            } else {
                for (int i = 1; i <= m; ++i) {
                    Node* star = fresh->getChildByName(std::to_string(i));
                    if (star == nullptr) continue;
                    engine::SkeletonAnimation* ani = starAni(star);
                    if (ani == nullptr) continue;
                    ani->addAnimation(0, "star_glow", false, d);
                    if (i == 1) ani->addAnimation(0, "star_glow", false, d);
                    // Only the last star goes on from its glow to "star_black2", and the burst
                    // follows that star's "hit" event. As m is at least 2, it is never the first
                    // star, which has the second glow.
                    if (i == m) {
                        ani->addAnimation(0, "star_black2", false, d + 0.15f);
                        const engine::Vec2 at = ani->getPosition();
                        // A plain pointer is enough, as the listener belongs to the animation it
                        // points to. A counted reference here would make the node keep itself
                        // alive.
                        engine::SkeletonAnimation* self = ani;
                        ani->setEventListener([self, at](engine::TrackEntry*, const engine::SkeletonEvent& event) {
                            if (event.name != "hit") return;
                            Node* parent = self->getParent();
                            if (parent == nullptr) return;
                            if (auto* burst = engine::ParticleSystem::create(kStarBurst)) {
                                burst->setPosition(at);
                                parent->addChild(burst);
                            }
                        });
                    }
                }
            }
        }
    } else if (Node* group = starGroup(cell, 1)) {
        // The number itself is not written here: the group shows what setFightLevel last put in
        // it.
        later(widget, group, true, d, "tierCount");
    }
    return result;
}

}  // namespace storeview
