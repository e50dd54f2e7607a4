#pragma once

// Every event set of LogicEventSystem, in member order. Sets 0 to 236 are held by value,
// 237 to 321 by pointer. The comment names the argument record the firing code builds
// ("never fired" for sets that nothing fires). Each list takes a macro X(name, kind), the kind
// being who fires the set (events/LogicEventSet.h):
//   World  the battle's world: battle/model, battle/match and the world layer of battle/view;
//   Ui     windows, for other windows (a panel closed, a value edited, a jump asked);
//   Store  the stores, session/ and platform/, and every set nothing fires yet.
// Keeping the order in one place keeps the ids stable: a set's id is its construction order.

// clang-format off
#define TRESK_LOGIC_EVENT_SETS_BY_VALUE(X) \
    X(EntityCreate, World)                /*   0 CreateEntityEventArgs */ \
    X(EntityDestroy, World)               /*   1 DestroyEntityEventArgs */ \
    X(CustomObjectCreate, World)          /*   2 PointEventArgs */ \
    X(CustomObjectDestroy, World)         /*   3 PointEventArgs */ \
    X(EntityModelAttach, World)           /*   4 Int3Args */ \
    X(EntityModelRemove, World)           /*   5 Int2Args */ \
    X(LogicNetClosed, Store)              /*   6 LogicEventArgs */ \
    X(LogicNetConnectResult, Store)       /*   7 LogicNetConnectCallBackArg */ \
    X(LoginResult, Store)                 /*   8 LoginCodeEventArgs */ \
    X(CreatorProfileUpdate, Store)        /*   9 StringArgs */ \
    X(VoiceOpenInfoSync, Store)           /*  10 LogicEventArgs */ \
    X(EnterNextBattle, World)             /*  11 LogicEventArgs */ \
    X(SetPlayerName, World)               /*  12 SetPlayerNameEventArgs */ \
    X(HeroKilled, World)                  /*  13 KillEventArgs */ \
    X(KDAChange, World)                   /*  14 LogicEventArgs */ \
    X(FoeChange, World)                   /*  15 Int3Args */ \
    X(NormalRankingChange, World)         /*  16 LogicEventArgs */ \
    X(EntityAngleChange, World)           /*  17 Int3Args */ \
    X(HeroLevelUp, World)                 /*  18 LevelUpEventArgs */ \
    X(DoubleRewardChange, Store)          /*  19 LogicEventArgs */ \
    X(EntityResReset, World)              /*  20 Int2Args */ \
    X(HeroReborn, World)                  /*  21 HeroRebornEventArgs */ \
    X(HeroHurt, World)                    /*  22 HeroHurtEventArgs */ \
    X(HeroHurtTransform, World)           /*  23 Int2PointEventArgs */ \
    X(HeroXYTransform, World)             /*  24 IntPointEventArgs */ \
    X(HeroInitSpeedZ, World)              /*  25 IntPointEventArgs */ \
    X(HeroChangeColor, World)             /*  26 HeroChangeColorEventArgs */ \
    X(ArmatureGrayAndOutline, World)      /*  27 IntPointEventArgs */ \
    X(AddHero, World)                     /*  28 AddHeroEventArgs */ \
    X(HeroExpChange, World)               /*  29 HeroExpChangeArgs */ \
    X(EntitySkillAdd, World)              /*  30 Int2Args */ \
    X(PlayerLeaveBattle, World)           /*  31 LeaveBattleEventArgs */ \
    X(SkillIconUpdate, World)             /*  32 UpdateSkillIconEventArgs */ \
    X(MainHeroSet, World)                 /*  33 IntArgs */ \
    X(HeroScoreLevelup, World)            /*  34 HeroScoreLevelupEventArgs */ \
    X(HeroScoreChange, World)             /*  35 HeroScoreChangeEventArgs */ \
    X(PlaySound, World)                   /*  36 PlaySoundEventArgs */ \
    X(EntityFunctionView, World)          /*  37 EntityFunctionEventArgs */ \
    X(EntityFunctionLogic, World)         /*  38 EntityFunctionEventArgs */ \
    X(ConformRandomSkill, World)          /*  39 ConformRandomSkillEventArgs */ \
    X(ContinueKill, World)                /*  40 ContinuekillEventArgs */ \
    X(AIRestart, World)                   /*  41 AIRestartEventArgs */ \
    X(EnhanceInfoUpdate, Store)           /*  42 EnhanceInfoUpdateEventArgs */ \
    X(PiecesInfoUpdate, Store)            /*  43 Int2Args */ \
    X(CurrencyUpdate, Store)              /*  44 Int2Args */ \
    X(MushroomCountUpdate, Store)         /*  45 UpdateMushroomEventArgs */ \
    X(SkillPointUpdate, Store)            /*  46 UpdateSkillPointEventArgs */ \
    X(BattleSyncError, World)             /*  47 LogicEventArgs */ \
    X(HeroLeaveForOverScore, Ui)          /*  48 HeroLeaveForOverScoreArgs */ \
    X(PlayerLeaveRequest, Store)          /*  49 never fired */ \
    X(MatchToGameOver, Ui)                /*  50 LogicEventArgs */ \
    X(GMSwitch, Store)                    /*  51 LogicEventArgs */ \
    X(EnhanceErrorCode, Store)            /*  52 EnhanceErrorCodeEventArgs */ \
    X(RankingListUpdate, Store)           /*  53 updateRankingListArgs */ \
    X(MushroomCreate, World)              /*  54 CreateMushroomEventArgs */ \
    X(MushroomDestroy, World)             /*  55 DestroyMushroomEventArgs */ \
    X(RoleCertifyUpdate, Store)           /*  56 LogicEventArgs */ \
    X(FriendInfoUpdate, Store)            /*  57 FriendInfoUpdateEventArgs */ \
    X(FriendListChange, Store)            /*  58 LogicEventArgs */ \
    X(OnlinePlayerListUpdate, Store)      /*  59 FriendInfoUpdateEventArgs */ \
    X(FriendOperationNotice, Store)       /*  60 StringArgs */ \
    X(ChatMessageUpdate, Store)           /*  61 GetMessageEventArgs */ \
    X(QuickMessagesUpdate, Store)         /*  62 Int2Args */ \
    X(ChatMessageSent, Store)             /*  63 IntArgs */ \
    X(SystemMessageUpdate, Store)         /*  64 GetSystemMessageEventArgs */ \
    X(EnterRoomLimit, World)              /*  65 LogicEventArgs */ \
    X(RoomEnd, World)                     /*  66 LogicEventArgs */ \
    X(RoomInvalid, World)                 /*  67 LogicEventArgs */ \
    X(BattleQuickChat, World)             /*  68 BattleQuickChatArgs */ \
    X(BattleChat, World)                  /*  69 BattleChatArgs */ \
    X(BattleVoiceMember, World)           /*  70 Int4Args */ \
    X(BattleOpenMic, World)               /*  71 Int2Args */ \
    X(JoinTeamRoom, Store)                /*  72 never fired */ \
    X(QuitTeamRoom, Store)                /*  73 never fired */ \
    X(SevenDaysInfoChange, Store)         /*  74 LogicEventArgs */ \
    X(VoiceStateChange, Store)            /*  75 never fired */ \
    X(AnniversaryReportGuide, Store)      /*  76 LogicEventArgs */ \
    X(VoiceUploadFile, Store)             /*  77 VoiceUploadFileArgs (by the voice service; none here) */ \
    X(VoicePlayRecordedFile, Store)       /*  78 VoiceDownloadFileArgs (by the voice service; none here) */ \
    X(ChatSpare2, Store)                  /*  79 never fired */ \
    X(VoicePlayStart, Store)              /*  80 never fired */ \
    X(ChatSpare3, Store)                  /*  81 never fired */ \
    X(SpeechToText, Store)                /*  82 SpeechToTextArgs */ \
    X(QuitGroupRoom, Store)               /*  83 QuitGroupRoomEventArgs */ \
    X(GroupMemberInfo, Store)             /*  84 GroupMemberInfoEventArgs */ \
    X(GroupOpen, Store)                   /*  85 GroupOpenEventArgs */ \
    X(GroupInvite, Store)                 /*  86 GroupInviteEventArgs */ \
    X(UserGuideUpdate, Store)             /*  87 UserGuideEventArgs */ \
    X(EnterExercise, Ui)                  /*  88 LogicEventArgs */ \
    X(HeroMaxEnergyChange, World)         /*  89 HeroMaxEnergyChangeArgs */ \
    X(OpenJewelBoxResult, Store)          /*  90 PointEventArgs */ \
    X(JewelBoxDataSync, Store)            /*  91 LogicEventArgs */ \
    X(DemonChange, World)                 /*  92 IntArgs */ \
    X(ProfileRecordChange, Store)         /*  93 IntArgs */ \
    X(PraiseSuccess, Store)               /*  94 PraiseSuccessArgs */ \
    X(PraiseListUpdate, Store)            /*  95 LogicEventArgs */ \
    X(TurnOfficialSuccess, Ui)            /*  96 LogicEventArgs */ \
    X(ServerTimeSync, Store)              /*  97 LogicEventArgs */ \
    X(PanelClosed, Ui)                    /*  98 StringArgs */ \
    X(HeadIconListUpdate, Store)          /*  99 LogicEventArgs */ \
    X(SevenDaysOpen, Store)               /* 100 SevenDaysOpenArgs */ \
    X(MatchStateEnter, World)             /* 101 LogicEventArgs */ \
    X(ShopOpenRequest, Store)             /* 102 never fired */ \
    X(StoreOpen, Store)                   /* 103 ShopOpenArgs */ \
    X(RewardPopupClosed, Ui)              /* 104 Int3Args */ \
    X(RoleExpChange, Store)               /* 105 Int2Args */ \
    X(RoleLevelInfoUpdate, Store)         /* 106 LogicEventArgs */ \
    X(MatchStateChange, World)            /* 107 MatchStateArgs */ \
    X(TeamOut, World)                     /* 108 Int3Args */ \
    X(KDAGameEnd, World)                  /* 109 Int2Args */ \
    X(PlayerEntityFunction, World)        /* 110 Int2Args */ \
    X(RechargeOpen, Store)                /* 111 IntArgs */ \
    X(LimitRechargeClose, Store)          /* 112 LogicEventArgs */ \
    X(MapOpenInfoUpdate, Store)           /* 113 LogicEventArgs */ \
    X(BattleAchieveUpdate, World)         /* 114 Int2Args */ \
    X(SeasonInfoUpdate, Store)            /* 115 LogicEventArgs */ \
    X(OpenAchievement, Store)             /* 116 AchievementArgs */ \
    X(OpenClan, Store)                    /* 117 IntArgs */ \
    X(HolyPetSync, Store)                 /* 118 PointEventArgs */ \
    X(NewAchievementChange, Store)        /* 119 LogicEventArgs */ \
    X(DailyDataSync, Store)               /* 120 LogicEventArgs */ \
    X(OnlineDurationUpdate, Store)        /* 121 LogicEventArgs */ \
    X(OnlineReminder, Store)              /* 122 LogicEventArgs */ \
    X(AntiAddictionTimeReached, Store)    /* 123 never fired */ \
    X(ScreenshotFinish, Store)            /* 124 ScreenshotFinishArgs */ \
    X(ShareFinish, Store)                 /* 125 ShareFinishArgs */ \
    X(TeamErrorCode, Store)               /* 126 PointEventArgs */ \
    X(SetBetItem, Store)                  /* 127 PointEventArgs */ \
    X(BagItemCountChange, Store)          /* 128 Int2Args */ \
    X(MiniMapIconUpdate, Ui)              /* 129 Int2Args */ \
    X(ClipboardText, Store)               /* 130 StringArgs */ \
    X(ProtectStarCardUsed, Store)         /* 131 Int6Args */ \
    X(BagRedPointUpdate, Store)           /* 132 LogicEventArgs */ \
    X(SaveStarCardSwitch, Store)          /* 133 LogicEventArgs */ \
    X(SaveStarCardCountChange, Store)     /* 134 LogicEventArgs */ \
    X(ProtectStarCardGain, Store)         /* 135 Int2Args */ \
    X(AccessoryPetWindowClosed, Ui)       /* 136 LogicEventArgs */ \
    X(HolyPetWindowClosed, Ui)            /* 137 LogicEventArgs */ \
    X(StoreFragmentTab, Ui)               /* 138 IntArgs */ \
    X(StoreDataChange, Store)             /* 139 LogicEventArgs */ \
    X(StoreItemClicked, Ui)               /* 140 LogicEventArgs */ \
    X(LotteryResult, Ui)                  /* 141 IntArgs */ \
    X(HeroUpgradeUpdate, Store)           /* 142 Int2Args */ \
    X(StoreItemBought, Ui)                /* 143 LogicEventArgs */ \
    X(SelectHero, World)                  /* 144 SelectHeroArgs */ \
    X(TaskInfoUpdate, Store)              /* 145 LogicEventArgs */ \
    X(ComboChange, World)                 /* 146 Int4Args */ \
    X(PetUpGuideClick, Ui)                /* 147 IntArgs */ \
    X(PetUpGuideStep, Ui)                 /* 148 IntArgs */ \
    X(MushroomAdResult, Store)            /* 149 MushrromAdArgs */ \
    X(ActivityPanelClosed, Ui)            /* 150 LogicEventArgs */ \
    X(CustomHeadIconInfo, Store)          /* 151 IntArgs */ \
    X(CustomHeadIconDownload, Store)      /* 152 LogicEventArgs */ \
    X(NewStoreRedPoint, Store)            /* 153 LogicEventArgs */ \
    X(StoreJump, Ui)                      /* 154 Int3Args */ \
    X(EnhancePanelClosed, Ui)             /* 155 LogicEventArgs */ \
    X(NewPetShowStep, Ui)                 /* 156 IntArgs */ \
    X(CampScoreChange, World)             /* 157 LogicEventArgs */ \
    X(ExpCardCreate, Ui)                  /* 158 IntArgs */ \
    X(ExpCardUse, Ui)                     /* 159 IntArgs */ \
    X(MapUnitDataSet, Store)              /* 160 SetMapUnitDataEventArgs */ \
    X(MapUnitDataClear, Store)            /* 161 ClearMapUnitDataEventArgs */ \
    X(ObListUpdate, Store)                /* 162 LogicEventArgs */ \
    X(PetFightingResultClosed, Ui)        /* 163 IntArgs */ \
    X(PetFightingBattleStart, Ui)         /* 164 LogicEventArgs */ \
    X(RespawnPetInfo, World)              /* 165 Int2Args */ \
    X(ObservePlayerUpdate, Store)         /* 166 LogicEventArgs */ \
    X(ObservePraise, Store)               /* 167 LogicEventArgs */ \
    X(MatchingCancel, Ui)                 /* 168 IntArgs */ \
    X(MapEditorPlay, Ui)                  /* 169 LogicEventArgs */ \
    X(NumberValueEditComplete, Ui)        /* 170 FloatArgs */ \
    X(TextValueEditComplete, Ui)          /* 171 StringArgs */ \
    X(EnumValueEditComplete, Ui)          /* 172 IntArrayArgs */ \
    X(DataEditorValueChange, World)       /* 173 LogicEventArgs */ \
    X(PlayValueChange, World)             /* 174 LogicEventArgs */ \
    X(EntityChangeOpacity, Store)         /* 175 EntityChangeOpacityEventArgs */ \
    X(PVEConfirmStay, Ui)                 /* 176 IntArgs */ \
    X(PetFightHurdlesUpdate, Store)       /* 177 LogicEventArgs */ \
    X(PVEArrayedChange, Store)            /* 178 LogicEventArgs */ \
    X(PetFightingMapCellClick, Ui)        /* 179 Int2Args */ \
    X(StayPrizeListUpdate, Store)         /* 180 LogicEventArgs */ \
    X(PVEBuffIndex, Ui)                   /* 181 IntArgs */ \
    X(PetFightingGuideBattle, Store)      /* 182 IntArgs */ \
    X(PetFightingGuideStep, Store)        /* 183 LogicEventArgs */ \
    X(PetFightingHeroChooseClosed, Ui)    /* 184 LogicEventArgs */ \
    X(PetFightingTaskClosed, Ui)          /* 185 LogicEventArgs */ \
    X(PVECanPlayAnimForHp, Ui)            /* 186 LogicEventArgs */ \
    X(PetFightingNextMap, Ui)             /* 187 LogicEventArgs */ \
    X(GetItemsViewClosed, Ui)             /* 188 LogicEventArgs */ \
    X(OpenUnlockSiteView, Ui)             /* 189 LogicEventArgs */ \
    X(CreateUnlockSiteView, Ui)           /* 190 LogicEventArgs */ \
    X(UnlockSite, Store)                  /* 191 LogicEventArgs */ \
    X(PetLevelChange, Store)              /* 192 PetGrowthArgs */ \
    X(PetStepChange, Store)               /* 193 PetGrowthArgs */ \
    X(PetGrowUpJump, Ui)                  /* 194 LogicEventArgs */ \
    X(GABConfigChange, Store)             /* 195 LogicEventArgs */ \
    X(BGMConfigChange, Store)             /* 196 LogicEventArgs */ \
    X(MushroomConfigChange, Store)        /* 197 LogicEventArgs */ \
    X(WatchVideoProtectStar, Store)       /* 198 Int2Args */ \
    X(WorkshopDownloadUpdate, Store)      /* 199 IntArgs */ \
    X(WorkshopDataUpdate, Store)          /* 200 UpdateCreativeWorkshopDataEventArgs */ \
    X(MapEditorToolSelect, Ui)            /* 201 LogicEventArgs */ \
    X(AreaEnter, World)                   /* 202 Int2Args */ \
    X(AreaLeave, World)                   /* 203 Int2Args */ \
    X(AreaStay, World)                    /* 204 Int2Args */ \
    X(MapEditorEntitySelect, Ui)          /* 205 Int3Args */ \
    X(MapUnitAttriChange, Store)          /* 206 LogicEventArgs */ \
    X(ChickenKeyCount, Store)             /* 207 LogicEventArgs */ \
    X(ExpMushCount, Store)                /* 208 IntArgs */ \
    X(ExpMushGain, Ui)                    /* 209 IntArgs */ \
    X(PetWeaponData, Store)               /* 210 Int2Args */ \
    X(WeaponIslandTip, Store)             /* 211 LogicEventArgs */ \
    X(OpenPetLottery, Store)              /* 212 IntArgs */ \
    X(PetWeaponPetList, Store)            /* 213 IntArgs */ \
    X(PetWeaponShowPets, Store)           /* 214 IntArgs */ \
    X(PetWeaponExperience, Store)         /* 215 IntArgs */ \
    X(ItemCountsChange, Store)            /* 216 LogicEventArgs */ \
    X(OpenEggAnimation, Store)            /* 217 IntArgs */ \
    X(PetEggResult, Store)                /* 218 LogicEventArgs or IntArgs */ \
    X(PetWeaponFriendRanking, Store)      /* 219 LogicEventArgs */ \
    X(EggLuckyStar, Store)                /* 220 IntArgs */ \
    X(StoreOpenNotice, Store)             /* 221 LogicEventArgs */ \
    X(RoomListUpdate, Store)              /* 222 Int3Args */ \
    X(RoomInfoUpdate, Store)              /* 223 LogicEventArgs */ \
    X(EntityCustomValueUpdate, World)     /* 224 Int3Args */ \
    X(JumpGo, Ui)                         /* 225 LogicEventArgs */ \
    X(SweepCountChange, Store)            /* 226 LogicEventArgs */ \
    X(MapEditorPlayTab, Ui)               /* 227 LogicEventArgs */ \
    X(CustomMapSizeReset, Ui)             /* 228 LogicEventArgs */ \
    X(UploadProgressTick, Ui)             /* 229 LogicEventArgs */ \
    X(BekonGemCount, Store)               /* 230 LogicEventArgs */ \
    X(BekonJadeCount, Store)              /* 231 LogicEventArgs */ \
    X(PetGrowthExchange, Store)           /* 232 LogicEventArgs */ \
    X(RenameCardCountChange, Store)       /* 233 LogicEventArgs */ \
    X(EditComment, Ui)                    /* 234 IntIntStringArgs */ \
    X(SweepRequest, Ui)                   /* 235 IntArgs */ \
    X(BindPhoneResult, Store)             /* 236 LogicEventArgs */

#define TRESK_LOGIC_EVENT_SETS_BY_POINTER(X) \
    X(PetEggContinue, Ui)                 /* 237 LogicEventArgs */ \
    X(JumpGoNotice, Ui)                   /* 238 LogicEventArgs */ \
    X(SearchListRefresh, Ui)              /* 239 LogicEventArgs */ \
    X(CustomInviteMsgEdit, Ui)            /* 240 EditedTextArgs */ \
    X(ShowRestrictionView, Store)         /* 241 Int2Args */ \
    X(ShowHeroExpView, Store)             /* 242 Int2Args */ \
    X(ShowTomorrowGiftView, Store)        /* 243 never fired */ \
    X(PetFightingIdleClosed, Ui)          /* 244 LogicEventArgs or IntArgs */ \
    X(NewPetAssigned, Store)              /* 245 IntArgs */ \
    X(ReportCommentSuccess, Ui)           /* 246 IntArgs */ \
    X(RefLinesSwitch, Ui)                 /* 247 LogicEventArgs */ \
    X(ShowCreativeInfo, Ui)               /* 248 Int2Args */ \
    X(MushGodButton, Store)               /* 249 never fired */ \
    X(MushRoomGodSlotChange, Store)       /* 250 Int4Args */ \
    X(MixMushRoomGodSlotSelect, Ui)       /* 251 Int2Args */ \
    X(PetWeaponLevelUp, Store)            /* 252 LogicEventArgs */ \
    X(PublishDynamicTip, Store)           /* 253 StringArgs */ \
    X(SubscribePublishInfo, Store)        /* 254 IntArgs */ \
    X(CreativeDynamicsUpdate, Store)      /* 255 LogicEventArgs */ \
    X(PlayerSubscribeUpdate, Store)       /* 256 LogicEventArgs */ \
    X(PlayerNoticeUpdate, Store)          /* 257 LogicEventArgs */ \
    X(UploadProgress, Store)              /* 258 IntArgs */ \
    X(CustomMapInfoForCreator, Store)     /* 259 LogicEventArgs */ \
    X(SelectPlayerClosed, Ui)             /* 260 LogicEventArgs */ \
    X(CoverIconUpdate, Store)             /* 261 IntArgs */ \
    X(CoverIconDownload, Store)           /* 262 LogicEventArgs */ \
    X(MapIconAudit, Store)                /* 263 IntArgs */ \
    X(ReadyToCountDown, World)            /* 264 IntArgs */ \
    X(StopCountDown, World)               /* 265 LogicEventArgs */ \
    X(CountDownComplete, World)           /* 266 LogicEventArgs */ \
    X(MapVisibleChange, Store)            /* 267 LogicEventArgs */ \
    X(FightRewardBoxSync, Store)          /* 268 LogicEventArgs */ \
    X(MapRankSet, Store)                  /* 269 LogicEventArgs */ \
    X(MapRankClear, Store)                /* 270 LogicEventArgs */ \
    X(JewelBoxAdResult, Store)            /* 271 LogicEventArgs or JewelBoxAdArgs */ \
    X(MatchSignUp, Store)                 /* 272 LogicEventArgs */ \
    X(MapIsOld, Ui)                       /* 273 IntArgs */ \
    X(HeroDamaged, World)                 /* 274 Int3Args */ \
    X(LevelSaveState, Ui)                 /* 275 IntArgs */ \
    X(ExchangeShopUpdate, Store)          /* 276 Int2Args */ \
    X(HeroWindowClosed, Ui)               /* 277 LogicEventArgs */ \
    X(GroupOpenTeamView, Store)           /* 278 GroupOpenEventArgs */ \
    X(GeniusInfoUpdate, Store)            /* 279 LogicEventArgs */ \
    X(EquipBackChange, Store)             /* 280 LogicEventArgs */ \
    X(EquipComposeSuccess, Store)         /* 281 StringArgs */ \
    X(EquipLevelUp, Store)                /* 282 StringArgs */ \
    X(CubeCountChange, Store)             /* 283 LogicEventArgs */ \
    X(EquipBoxData, Store)                /* 284 IntArgs */ \
    X(EquipProInfoChange, Store)          /* 285 LogicEventArgs */ \
    X(EquipEnhance, Store)                /* 286 StringArgs */ \
    X(BattlePassInfoChange, Store)        /* 287 LogicEventArgs */ \
    X(BattlePassLevelChange, Store)       /* 288 LogicEventArgs */ \
    X(EquipMaterialChange, Store)         /* 289 LogicEventArgs */ \
    X(AdPlayResult, Store)                /* 290 Int2Args */ \
    X(PetFightingAdResult, Store)         /* 291 PetFightingAdArgs */ \
    X(EquipMaking, Store)                 /* 292 StringArgs */ \
    X(CellPrizeDrawInfo, Store)           /* 293 LogicEventArgs */ \
    X(DrawCellPrize, Store)               /* 294 LogicEventArgs */ \
    X(VIPInfoChange, Store)               /* 295 LogicEventArgs */ \
    X(LimitDrawInfoChange, Store)         /* 296 LogicEventArgs */ \
    X(AnniversaryWebShare, Ui)            /* 297 AnniversaryWebShareArgs */ \
    X(TimeLimitedRankUpdate, Store)       /* 298 LogicEventArgs */ \
    X(BlessingDonate, Store)              /* 299 LogicEventArgs */ \
    X(AnniversaryJigsaw, Store)           /* 300 LogicEventArgs */ \
    X(ActivityJigsaw, Store)              /* 301 LogicEventArgs */ \
    X(UserLevelDataUpdate, Store)         /* 302 LogicEventArgs */ \
    X(SlotRewardCount, Store)             /* 303 LogicEventArgs */ \
    X(WeeklyActivityUpdate, Store)        /* 304 LogicEventArgs */ \
    X(WeeklyActivityTaskUpdate, Store)    /* 305 LogicEventArgs */ \
    X(ActivityListChange, Store)          /* 306 LogicEventArgs */ \
    X(MapRankNotice, Store)               /* 307 LogicEventArgs */ \
    X(ViewedRoleUpdate, Store)            /* 308 StringArgs */ \
    X(StoreAnswer, Store)                 /* 309 MessageArgs<M> */ \
    X(RealNameStatus, Store)              /* 310 LogicEventArgs */ \
    X(NewsTipsChange, Store)              /* 311 LogicEventArgs */ \
    X(CustomMapRankUpdate, Store)         /* 312 IntArgs */ \
    X(SettingsChanged, Ui)                /* 313 LogicEventArgs */ \
    X(InviteRewardUpdate, Store)          /* 314 LogicEventArgs */ \
    X(MatchAreaUpdate, Store)             /* 315 LogicEventArgs */ \
    X(SlotMachineChange, Store)           /* 316 LogicEventArgs */ \
    X(TeamInvitesChange, Store)           /* 317 LogicEventArgs */ \
    X(SessionResumed, Store)              /* 318 LogicEventArgs */ \
    X(PraiseOfferUpdate, Store)           /* 319 StringArgs */ \
    X(PetSweepUpdate, Store)              /* 320 LogicEventArgs */ \
    X(UserGuidePartUpdate, Store)         /* 321 LogicEventArgs */
// clang-format on
