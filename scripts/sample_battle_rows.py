#!/usr/bin/env python3
"""Writes the sample rows of the battle tables (skill, hero, fight, map and ai packages) to
res/ConfigData/: a small content set whose links all resolve (one scene with its layout
schemes, three heroes, a move skill and an area attack with their functions, conditions and
selector, buffs, mushrooms, AI players), the fixed rows that readers name, and one valid row
for every other table of these packages. Fields are encoded by scripts/xconf_line.py.

    python3 scripts/sample_battle_rows.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from xconf_line import field  # noqa: E402

OUT = os.path.join(HERE, '..', 'res', 'ConfigData') + os.sep


def flat(x):
    if isinstance(x, (list, tuple)):
        r = []
        for e in x: r += flat(e)
        return r
    return [x]
def S(t): return 's:' + t if t else '-'
def B(b): return 'o' if b else 'x'
def O(*f): return ['@'] + list(f)
N = 'x'
def L(items): return [str(len(items))] + list(items)
def I(v): return str(v)
def row(*f):
    return ''.join(field(str(a)) + ' ' for a in flat(list(f))) + '\n'
files = {}
def T(name, *rows):
    files[name] = ''.join(rows)

PV = lambda kind, v: O(I(kind), S(v))          # ParseValue
CV3 = lambda num: O('1001', PV(1, num), N)     # CommonValueType3, number / 100
CV2 = lambda base: O('1001', I(base), N)       # CommonValueType2 layout

# ---- hero package: entities ----
mini = lambda icon: O(S(icon), S(icon.replace('.png', '-arrow.png')), S(''), '1', '0', '0', B(0), B(0), B(0))
T('config.hero.EntityConfig',
  row(10010000, S('hero_red'), 1, 1001, 0, 3, 1, mini('Map/hero_red.png'), 1),
  row(10020000, S('hero_blue'), 1, 1002, 0, 3, 1, mini('Map/hero_blue.png'), 1),
  row(10030000, S('hero_green'), 1, 1003, 0, 3, 1, mini('Map/hero_green.png'), 1),
  row(20010000, S('reborn_point'), 32, 2001, 0, 0, 0, N, 0),
  row(20020000, S('mushroom_producer'), 64, 2002, 0, 1, 0, N, 2),
  row(20030000, S('rock'), 2, 2003, 0, 2, 0, N, 4),
  row(31240000, S('physics_world'), 16, 3124, 0, 0, 0, N, 0),
  row(33370000, S('flow_controller'), 16, 3337, 0, 0, 0, N, 0))
def hero(id, res, exp):
    return row(id, S('hero_%d' % id), res, 100, 100, 150, 1000, 300, 100, exp, 2, S('10020&20020'), S(''),
               O('1', O('40'), N, N), O(B(1), '0', '100'), B(0), B(1), B(1), 1)
T('config.hero.HeroConfig',
  hero(1001, 1000080, 100), hero(1002, 2000080, 100), hero(1003, 3000080, 100),
  hero(11001, 1000080, 0), hero(11002, 2000080, 0), hero(11003, 3000080, 0))
T('config.hero.ItemConfig',
  row(2003, S('rock'), 6320080, 100, 0, S(''), O('2', N, O('64', '64'), N), N, B(1), B(1), B(1), B(0), B(1)),
  row(3124, S('physics_world'), 6320080, 100, 0, S(''), N, N, B(1), B(0), B(0), B(0), B(1)),
  row(3337, S('flow_controller'), 6320080, 100, 0, S(''), N, N, B(1), B(0), B(0), B(0), B(1)))
T('config.hero.RebornPointConfig', row(2001, S('shared_birth'), 0, 1))
T('config.hero.MushroomProducerConfig', row(2002, S('meadow_producer'), 5, 100, 100))
T('config.hero.MushroomConfig', row(10000, S('red_mushroom'), 6320080, 100), row(20000, S('blue_mushroom'), 6320080, 80))
T('config.hero.MistConfig', row(10001, S('dark_mist'), L([S('Mist/edge_%d.png'), S('Mist/corner_%d.png')]), 8))
T('config.hero.MoveEdgeConfig', row(10001, S('moving_border'), L([S('Border/edge_%d.png'), S('Border/corner_%d.png')]), 8))
T('config.hero.ChainConfig', row(10001, S('vine'), L(['6320080', '6320080']), B(0), 0, 0, 0, 2))
files['config.hero.HeroModule'] = '0 \n'

# ---- hero package: roster ----
def select(id, entity, icon, model, card):
    return row(id, S({1001: 'Red Cap', 1002: 'Blue Cap', 1003: 'Green Cap'}[id]), entity, S(icon), S(icon), B(1),
               10081, 20081, 20020, S(''), S('Hero/hero_%d.json' % (id - 1000)), S(model), S(''), S(''), S(''), 50,
               L([O('30001', '0', '0', '0')]), card, 10001, 0, 0, 0, 0, S(''), S('Lucky mushroom'))
T('config.hero.HeroSelectConfig',
  select(1001, 10010000, 'Head/hero_1.png', 'Hero/mushroom_red.c3b', 20001),
  select(1002, 10020000, 'Head/hero_2.png', 'Hero/mushroom_blue.c3b', 20002),
  select(1003, 10030000, 'Head/hero_3.png', 'Hero/mushroom_green.c3b', 20003))
T('config.hero.HeroSkinConfig',
  row(10281, S('Golden Cap'), 1001, 20004, S('Head/vip_gold.png'), B(0), 10081, 20081, S(''), S('Hero/vip_gold.c3b'),
      S(''), S(''), S(''), 2))
T('config.hero.HeroSkinGradeConfig', row(11000, B(1), S(''), 1, 20004, L([O(S('A cap of gold'))]), S('')))
T('config.hero.HeroProficiencyConfig',
  row(10284, 1, S('Novice'), 0, S('Proficiency/1.png')),
  row(20284, 2, S('Adept'), 100, S('Proficiency/2.png')),
  row(30284, 3, S('Master'), 300, S('Proficiency/3.png')))
T('config.hero.HeroUpgradeConfig', row(10001, 1, 1, 0, 0, L([O('1', '2')])))
T('config.hero.HeroGroupAdditionConfig', row(10001, 1001, 1002, 0))

# ---- hero package: random skills ----
T('config.hero.EntityRandomSkill',
  row(10001, S('red_plans'), 10010000, 10001, 2),
  row(20001, S('blue_plans'), 10020000, 30001, 2),
  row(30001, S('green_plans'), 10030000, 50001, 2))
plans = []
for first in (10001, 30001, 50001):
    plans.append(row(first, S('dash'), 10020, PV(1, '100'), L(['1']), L(['10001'])))
    plans.append(row(first + 10000, S('smash'), 20020, PV(1, '50'), L(['1', '2']), L(['20001'])))
T('config.hero.EntityRandomSkillPlans', *plans)
T('config.hero.EntityRandomSkillChangePlans',
  row(10001, S('double_tag_2'), 0, 2, O('2', CV3('200'))),
  row(20001, S('less_smash'), 20020, 0, O('1', CV3('1000'))))

# ---- skill package ----
T('config.skill.HeroSkillConfig',
  row(10020, S('dash'), S('Dash'), S('Skill/skill_1.png'), S(''), S('Dash forward.'), S(''), PV(1, '0'),
      L([]), 10050, L([]), L(['10031', '10038']), 0),
  row(20020, S('smash'), S('Smash'), S('Skill/skill_2.png'), S(''), S('Hits every enemy hero close by and slows it.'),
      S(''), PV(1, '20'), L(['20001']), 70003, L(['10002']), L(['20031', '10037', '10032']), 10001),
  row(30020, S('whirl'), S('Whirl'), S('Skill/skill_3.png'), S(''), S('Strikes the enemies around three times.'),
      S(''), PV(1, '30'), L([]), 10050, L([]), L(['20034']), 0),
  row(40020, S('whirl_hit'), S('Whirl hit'), S('Skill/skill_3.png'), S(''), S(''), S(''), PV(1, '0'), L([]), 70003,
      L(['10002']), L(['20037']), 0),
  row(50020, S('rock'), S('Rock'), S('Skill/skill_4.png'), S(''), S('Drops a rock ahead.'), S(''), PV(1, '40'), L([]),
      10050, L([]), L(['10072']), 0),
  row(60020, S('guard'), S('Guard'), S('Skill/skill_5.png'), S(''), S('Takes a guard buff.'), S(''), PV(1, '10'), L([]),
      10050, L([]), L(['20032']), 0))
T('config.skill.SkillEventRegister', row(10001, S('on_hit'), B(1), B(0), L(['20020'])))
T('config.skill.FunctionInstrction', row(10030, S('die'), 1, 1))
T('config.skill.FunctionAnimation', row(10031, S('dash_anim'), 1, 0, 3), row(20031, S('smash_anim'), 1, 0, 4))
T('config.skill.FunctionBuff', row(10032, S('smash_slow'), 2, 10000, CV3('9000')),
  row(20032, S('guard_buff'), 1, 10000, CV3('6000')))
T('config.skill.FunctionDirection', row(10033, S('face_stick'), 1, 0, 3, 0))
T('config.skill.FunctionRepeat', row(10034, S('repeat_smash'), 2, 20020, CV3('3000'), CV3('300'), B(1), B(0)),
  row(20034, S('repeat_whirl'), 1, 40020, CV3('1000'), CV3('300'), B(1), B(0)))
T('config.skill.FunctionSetting', row(10035, S('haste'), 1, 10001, PV(1, '30'), L([O('2', '1', '1001', PV(1, '100'), N)])))
T('config.skill.FunctionDelaySkill', row(10036, S('late_smash'), 2, 20020, CV3('1500'), B(1)))
T('config.skill.FunctionDamage',
  row(10037, S('smash_damage'), 2, 1, O('1', CV3('20000')), N, O('1', CV3('1000')), O('1', CV3('15000')), N, N, 1, 1,
      B(1), B(0)),
  row(20037, S('whirl_damage'), 2, 1, O('1', CV3('8000')), N, O('1', CV3('2000')), O('1', CV3('15000')), N, N, 1, 1,
      B(0), B(0)))
T('config.skill.FunctionForceMove',
  row(10038, S('dash_move'), 1, 10001, CV3('1000'), 1, O(B(1), CV3('60000'), '1', '0'), N))
T('config.skill.FunctionBindSkill', row(10039, S('bind_smash'), 1, 4, 20020))
T('config.skill.FunctionRandomSkill',
  row(10070, S('random_attack'), 2, L([O('10020', CV3('100')), O('20020', CV3('300'))])))
T('config.skill.FunctionSimulator', row(10071, S('steer'), 1, 1, O(B(1), '3', '0')))
T('config.skill.FunctionSummon',
  row(10072, S('drop_rock'), 1, 1, 20030000, -1, O(B(0), '1', '0'), O('1', '0'), CV2(10000), CV2(0), N,
      B(0), B(0), B(0), B(0), B(0), B(0)))
T('config.skill.FunctionHurtTransform', row(10073, S('hurt_tilt'), 2, 3, 2, 3, 5, 0))
T('config.skill.FunctionXYTransform', row(10074, S('squash'), 1, 3, 5, 3, 120, 80, B(1)))
T('config.skill.FunctionZInitSpeedForHeight', row(10075, S('hop'), 1, 20, B(0)))
T('config.skill.FunctionChangeColor',
  row(10076, S('flash_red'), 2, 1, 2, 10, 2, O('255', '0', '0', '128'), B(1), B(1), B(1), B(1)))
T('config.skill.FunctionEvent', row(10077, S('hit_event'), 1, 5, S('hit')))
T('config.skill.FunctionReleaseButtonOperation', row(10078, S('release_4'), 1, 4))
T('config.skill.FunctionChangeColor2', row(10079, S('outline'), 1, 0, 1, O(B(1), '255', '255', '0'), N, N))
T('config.skill.FunctionChain',
  row(10270, S('vine_link'), 2, 20002, PV(1, '1'), 1, 20002, N, 10001, O('1', '0', CV2(0)), O('1', '0', CV2(0)),
      B(0), B(0)))
T('config.skill.FunctionAttachModel', row(10271, S('hat'), 1, 0, S('head'), 6320080, O('10001', PV(1, '1'))))
T('config.skill.FunctionSkillEvent', row(10272, S('on_hit_smash'), 1, 1, 10001, L(['20020'])))

T('config.skill.ConditionBuff', row(20001, S('not_slowed'), 2, 10000))
T('config.skill.ConditionCamp', row(10002, S('enemy'), 3, 2))
T('config.skill.ConditionEntityType', row(30003, S('hero'), 3, 1))
T('config.skill.ConditionValueCompare',
  row(40004, S('stronger'), O('1', '1001', PV(1, '0'), N), 5, O('2', '1001', PV(1, '0'), N)))
T('config.skill.ConditionSkillEntityType', row(50003, S('self'), 3, 1))
T('config.skill.ConditionTargetsCount', row(60005, S('three'), 3, B(1)))
T('config.skill.ConditionPack', row(70006, S('enemy_hero'), L(['10002', '30003'])))
heroKinds = O(B(1), B(0), B(0), B(0), B(0), B(0), B(0))
T('config.skill.SelectCreator', row(10050, S('creator')))
T('config.skill.SelectNearest', row(50001, S('nearest_enemy'), CV2(50000), heroKinds, L(['10002'])))
T('config.skill.SelectSector', row(60002, S('cone'), 2, 1, 0, 0, 0, 90, CV2(40000), N, L(['10002'])))
T('config.skill.SelectCircle', row(70003, S('around'), 2, 1, 0, 0, CV2(30000), heroKinds, L(['10002', '30003'])))
T('config.skill.SelectRect', row(80004, S('strip'), 2, 1, 0, 100, CV2(20000), CV2(10000), N, L([])))
T('config.skill.BuffConfig', row(10000, S('slow'), L(['1'])))
T('config.skill.InsideBuffConfig', row(10001, S('dashing'), L(['2']), 5), row(20001, S('linked'), L(['4']), 6))
T('config.skill.HighFrequencyBuffConfig', row(10002, S('burn'), L(['3'])), row(20002, S('chained'), L(['5'])))

# ---- skill package: enhance ----
def card(id, name, cls, typ, levels, piece, relation, sites, power, special=0):
    return row(id, S(name), S('Card/%d.png' % id), S(''), S(name + ' card.'), S('Get it in the store.'), 1, cls, typ,
               id % 10, B(0), B(0), 0, L(['50', '60']), relation, sites, 0, B(0), L([str(l) for l in levels]),
               O(S('2026-01-01 00:00:00'), S('2026-12-31 23:59:59')), 0, 0, piece, 6320080, 0, power,
               ['1', '1', '0', '5'], special)
T('config.skill.EnhanceConfig',
  card(10001, 'Smash pet', 105, 105, [10001, 20001], 2020110, 10001, 10001, 10001, 10001),
  card(20001, 'Red Cap', 100, 100, [30001], 2020110, 0, 0, 10001),
  card(20002, 'Blue Cap', 100, 100, [40001], 2020110, 0, 0, 10001),
  card(20003, 'Green Cap', 100, 100, [50001], 2020110, 0, 0, 10001),
  card(20004, 'Golden Cap', 102, 102, [60001], 2020110, 0, 0, 10001))
def level(id, name, cardId, entry, costs, need):
    return row(id, S(name), cardId, 0, entry, S(''), S(''), S(''), S(''), [str(c) for c in costs],
               O('2020110', '0', str(need)), 1, 1, 0, L([]), 1001)
T('config.skill.EnhanceLevelConfig',
  level(10001, 'Level 1', 10001, 10001, [2, 3, 1000, 0, 0], 10),
  level(20001, 'Level 2', 10001, 20001, [3, 4, 2000, 0, 0], 20),
  level(30001, 'Red Cap', 20001, 30001, [1, 1, 0, 0, 0], 0),
  level(40001, 'Blue Cap', 20002, 30001, [1, 1, 0, 0, 0], 0),
  level(50001, 'Green Cap', 20003, 30001, [1, 1, 0, 0, 0], 0),
  level(60001, 'Golden Cap', 20004, 60001, [4, 4, 0, 0, 0], 0))
strength = L([str(10 * i) for i in range(1, 11)])
T('config.skill.EnhanceSiteLevelConfig',
  row(10001, 20020, strength), row(20001, 20020, strength), row(30001, 10020, L([])), row(60001, 14660080, L([])))
T('config.skill.EnhanceSiteConsumeIndexConfig',
  row(10001, L([O('10001', L(['20001'])), O('10001', L(['20001']))])))
T('config.skill.EnhanceSiteConsumeConfig',
  row(10001, L([O('-170110', '5'), O('10110', '1000')])), row(20001, L([O('10110', '2000')])))
T('config.skill.HolyEnhanceRelationConfig', row(10001, 20001, 10001, S('red_cap_smash')))
T('config.skill.EnhanceFightPower', row(10001, 0, 0, 100, 1000, 5000))
T('config.skill.EnhanceSkinEffect', row(10001, 0, L([]), 0))
files['config.skill.EnhanceModule'] = row(1, 1, 3, 1, 2, 1, 1, 1)

# ---- map package ----
def scene(id, label, pool, weight, bs=(8, 10), across=(5, 6), down=(5, 6)):
    return row(id, S(label), pool, weight, S('Map/meadow.tmx'), 0, 0, 0, bs[0], bs[1], across[0], across[1], down[0],
               down[1], S('10000&20000'), S('Map/border.plist'), S('border_'), L(['10001', '20001', '30001', '10002']),
               L(['10001', '20001', '30001']), L([S('Music/start.mp3'), S('Music/battle.mp3'), S('Music/final.mp3')]))
T('config.map.SceneInitConfig',
  scene(10090, 'meadow', 1, 100),
  scene(240090, 'exercise', 0, 0),
  scene(10000090, 'pve_fallback', 0, 0),
  scene(20000090, 'fallback', 0, 0),
  scene(353020090, 'city_hub', 0, 0, (10, 10), (20, 20), (20, 20)))
T('config.map.SceneLayoutSchemeRandom',
  row(10001, S('rocks'), 20030000, 1, 20, 30, 1, 3),
  row(20001, S('producers'), 20020000, 1, 10, 10, 1, 1),
  row(30001, S('birth_points'), 20010000, 1, 10, 20, 1, 1))
T('config.map.SceneLayoutSchemeSpecified', row(10002, S('centre_birth'), 20010000, 1, 50, 50, 50, 50))

# ---- fight package ----
T('config.fight.GameOpenConfig',
  row(1001, 1, 1, S('{"V_I_Bool_HasAI":1,"A_I_SceneList":[10090],"V_I_Value_MaxSkillsCap":4}'),
      S('Three camps of mushrooms fight for the meadow.'), L([]), S(''), 1, S(''), 0, 10001,
      S('The camp with the most points wins.'), S('Map/icon_meadow.png')),
  row(7001, 7, 2, S('{"V_I_StartingPoint":501}'), S('Clear the forest rooms.'),
      L([O(L([O(S('08:00:00'), S('22:00:00'))]))]), S(''), 5, S(''), 0, 10001, S('Reach the last room.'),
      S('Map/icon_forest.png')))
T('config.fight.GameMapNewElementsConfig',
  row(10001, S('1,5'), S(''), S('Season 1'), S('Season/page1.png'), S('Season/range1.png'),
      L([O(S('Smash'), S('Hits every enemy close by.'), '1', S('Skill/skill_2.png'))])))
T('config.fight.FightBossConfig', row(10001, 1001, 0, S('')))
files['config.fight.FightLevelModule'] = row(4, 10, 5, 5, 10, 5, 5, 3, 5, 5, 100, 10, 2)
T('config.fight.FightLevelConfig',
  row(10220, 1, S('Bronze'), 1, S('Tier/bronze.png'), S('Tier/bronze_badge.png'), 3, 5, 6, 0, L([])),
  row(20220, 2, S('Silver'), 1, S('Tier/silver.png'), S('Tier/silver_badge.png'), 4, 6, 7, 0,
      L([S('Particle/silver.plist')])),
  row(9990220, 0, S('Unranked'), 0, S('Tier/none.png'), S('Tier/none_badge.png'), 0, 0, 0, 0, L([])))
T('config.fight.FightLevelRewardConfig',
  row(10001, 1, 0, 5, 0, L([O(L([O('10110', str(100 * m))])) for m in range(1, 13)])))
T('config.fight.ProtectScoreConfig', row(10222, 0, 3, 50), row(20222, 0, 3, 60))
T('config.fight.FightRewardBoxConfig', row(10001, 2, L([O('10110', '500')]), S('')))
T('config.fight.SeasonEndConfig', row(10001, 0, 0, 0, 0, 0))
T('config.fight.ProficiencyFixedConfig', row(10001, 0, 0, 0, 0, 0))
T('config.fight.PVELevelConfig',
  row(501, S('Forest 1'), S('PVE/forest1.play'), S('PVE/forest1.data'), L([S('10001'), S('10001:1|20001:3'), S('0')]),
      10001, 10001))
T('config.fight.PVERandomRoomConfig',
  row(10001, S('room_a'), 0, 0, S('PVE/room_a.room')), row(20001, S('room_b'), 0, 0, S('PVE/room_b.room')))
T('config.fight.PVEPowerBuyConfig',
  row(10452, 1, 0, O('1910110', '20'), 60), row(20452, 2, 0, O('1910110', '40'), 60))
T('config.fight.PVEDropLimitConfig', row(10001, 0, 0, 0, 0))

# ---- ai package ----
files['config.ai.AIModule'] = row(L([O('10001', str(s)) for s in (0, 10, 20, 30, 40)]))
T('config.ai.AIConfig', *[row(d * 10000 + 250, L(['10001', '10001', '20001'])) for d in range(1, 7)])
T('config.ai.AIRandomConfig',
  row(10001, S('mixed'), L([O('10001', '1'), O('10002', '3')])), row(20001, S('green'), L([O('10003', '1')])))
T('config.ai.AICustomConfig',
  row(10001, S('red_ai'), 10010000, 20020, 10001, L([]), 0, L(['10001'])),
  row(10002, S('blue_ai'), 10020000, 20020, 10001, L([O('10001', '100')]), 0, L([])),
  row(10003, S('green_ai'), 10030000, 10020, 0, L([]), 0, L(['20001'])))
T('config.ai.RankAIMatchConfig', row(10001, 1, 100, 10001))
T('config.ai.FightAIConfig', row(10001, 0, 0, L([O('1', '1001')]), L(['10001'])))

for name, text in files.items():
    with open(OUT + name + '.txt', 'w') as f:
        f.write(text)
print(len(files), 'files')
