#pragma once

// A frame whose every operation has every field at the edges of its type (seats nobody holds,
// directions past a turn, levels past any row, saved data at the limits of int), as a crafted
// sender could relay it, for the battle's tests and the battle scene's.

#include <climits>
#include <cstdint>
#include <string>

#include "battle/battle.pb.h"
#include "equip/equip.pb.h"
#include "room2/room2.pb.h"

namespace hostile_frame {

using namespace pto::battle;

inline constexpr uint32_t kHero = 3000000;
inline constexpr int kSeats = 4;
inline constexpr int kEdges = 7;
inline constexpr uint32_t kU[kEdges] = {0u, 1u, 89u, 90u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
inline constexpr int32_t kS[kEdges] = {INT32_MIN, -2, -1, 0, 89, 90, INT32_MAX};
// Seated players first, then seats nobody holds.
inline constexpr uint32_t kSeat[kEdges] = {1u, 2u, 3u, 4u, 0u, 0x80000000u, 0xffffffffu};
inline constexpr const char* kText[kEdges] = {
    "", "7", "2147483648", "-2147483649", "-teamend 2147483647", "-addskill 99999999999", "-end"};

template <class Op>
Op* keyed(Op* op, int i) {
    op->set_number(kU[(i + 3) % kEdges]);
    op->set_playerindex(kSeat[i]);
    return op;
}

inline void effects(pto::room::Enhance* e, int i) {
    for (int k = 0; k < 3; ++k) {
        auto* x = e->add_enhanceeffect();
        x->set_effectid(kU[(i + k) % kEdges]);
        x->set_effectper(kS[(i + k) % kEdges]);
    }
}

inline std::string levelData(int i) {
    pto::room2::LevelSaveData d;
    const int32_t v = kS[i];
    d.set_entityindex(v);
    d.set_camp(v);
    d.set_level(i % 2 == 0 ? 1 : v);  // an even one joins
    d.set_exp(v);
    d.set_dropexp(v);
    d.set_scorelevel(v);
    d.set_score(v);
    d.set_maxblood(v);
    d.set_blood(v);
    d.set_speed(v);
    d.set_energy(v);
    d.set_maxenergy(v);
    d.set_maxexp(v);
    d.set_itemskill(v);
    d.set_bodyscale(v);
    d.set_mushroomscope(v);
    d.set_damage(v);
    d.set_damagescope(v);
    d.add_customvaluelist(v);
    d.add_itembufflist(v);
    d.mutable_skillconfig()->set_configid(v);
    d.mutable_skillconfig()->add_selectedskilllist(v);
    d.mutable_skillconfig()->add_canselectskilllist(v);
    d.set_kill(v);
    return d.SerializeAsString();
}

inline std::string bringData(int i) {
    pto::equip::SPVEBringInfo b;
    auto* item = b.add_bringinfos();
    item->set_id(kU[i]);
    item->set_equipskillid(kU[i]);
    auto* p = item->mutable_proinfos()->add_proinfos();
    p->set_protype(kU[i]);
    p->set_provalue(kU[i]);
    return b.SerializeAsString();
}

// Every kind of operation, kEdges of each, every field at an edge; leaving only when told.
// The seated players (i below kSeats) take the values past every range, the others the
// values inside them: those join with valid teams and their saved data at the limits of int.
inline void hostile(SFrameUpdate* f, bool leave) {
    for (int i = 0; i < kEdges; ++i) {
        const int e = (i + kSeats) % kEdges;
        keyed(f->add_cmdmove(), i)->set_thumbnaildir(kS[e]);
        keyed(f->add_cmdnormalattack(), i);
        auto* skill = keyed(f->add_cmdskill(), i);
        skill->set_skillindex(kU[e]);
        skill->set_thumbnaildir(kS[e]);
        auto* aimed = keyed(f->add_cmdskill(), i);  // a button that exists, aimed past a turn
        aimed->set_skillindex(static_cast<uint32_t>(2 + i));
        aimed->set_thumbnaildir(kS[e]);
        keyed(f->add_cmdaddskill(), i)->set_skillid(kU[e]);
        keyed(f->add_gmcommand(), i)->set_commandstring(kText[e]);
        keyed(f->add_disconnectevent(), i)->set_disconnect(i % 2 == 0);
        auto* chat = keyed(f->add_cmdbattlechat(), i);
        chat->set_chatmsg(kText[e]);
        chat->set_camp(kU[e]);
        chat->set_chattype(static_cast<ChatType>(1 + i % 3));
        chat->set_fasttipstype(kU[e]);
        chat->set_extramparm(std::string(static_cast<std::size_t>(i), '\xff'));
        auto* hero = keyed(f->add_cmdaddhero(), i);
        hero->set_heroid(i % 2 == 0 ? kHero : kU[e]);
        hero->set_teamindex(kU[e]);
        hero->set_herolv(kU[i]);
        effects(hero->add_enhance(), i);
        effects(hero->add_choosepet(), i);
        effects(hero->mutable_chooseskill(), i);
        auto* info = hero->mutable_playerinfo();
        info->set_nickname(kText[i]);
        info->set_accountid(kText[i]);
        info->set_headicon(kU[i]);
        info->set_nationalflag(kS[i]);
        info->set_viplvl(kS[i]);
        hero->set_pvedata(levelData(i));
        hero->set_pvebringdata(bringData(i));
        keyed(f->add_cmdrevive(), i);
        keyed(f->add_cmdenternextbattle(), i);
        if (leave) keyed(f->add_cmdleavebattle(), i);
        keyed(f->add_cmdenterroomlimit(), i);
        keyed(f->add_cmdroomend(), i);
        keyed(f->add_cmdprepareend(), i)->set_lastpreparetime(kU[e]);
        keyed(f->add_cmdroominvalid(), i);
        auto* pick = keyed(f->add_cmdselecthero(), i);
        pick->set_heroselectid(kU[e]);
        pick->set_herolv(kU[e]);
        pick->set_nickname(kText[e]);
        pick->set_teamindex(kU[e]);
        pick->set_chooseskillid(kU[e]);
        pick->add_choosepetid(kU[e]);
        keyed(f->add_cmdopenmic(), i)->set_camp(kU[e]);
        keyed(f->add_cmdchangepet(), i)->set_petindex(kU[e]);
    }
}

}  // namespace hostile_frame
