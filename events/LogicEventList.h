#pragma once

// Every event set of LogicEventSystem, in member order. Sets 0 to 236 are held by value,
// 237 to 307 by pointer. The comment names the argument record the firing code builds
// ("never fired" for sets that nothing fires). Each list takes a macro X(name).
// Keeping the order in one place keeps the ids stable: a set's id is its construction order.

// clang-format off
#define TRESK_LOGIC_EVENT_SETS_BY_VALUE(X) \
    X(EntityCreate)                /*   0 CreateEntityEventArgs */ \
    X(EntityDestroy)               /*   1 DestroyEntityEventArgs */ \
    X(CustomObjectCreate)          /*   2 PointEventArgs */ \
    X(CustomObjectDestroy)         /*   3 PointEventArgs */ \
    X(EntityModelAttach)           /*   4 Int3Args */ \
    X(EntityModelRemove)           /*   5 Int2Args */ \
    X(LogicNetClosed)              /*   6 LogicEventArgs */ \
    X(LogicNetConnectResult)       /*   7 LogicNetConnectCallBackArg */ \
    X(LoginResult)                 /*   8 LoginCodeEventArgs */ \
    X(BattleViewSpare1)            /*   9 never fired */ \
    X(BattleViewSpare2)            /*  10 never fired */ \
    X(EnterNextBattle)             /*  11 LogicEventArgs */ \
    X(SetPlayerName)               /*  12 SetPlayerNameEventArgs */ \
    X(HeroKilled)                  /*  13 KillEventArgs */ \
    X(KDAChange)                   /*  14 LogicEventArgs */ \
    X(FoeChange)                   /*  15 Int3Args */ \
    X(NormalRankingChange)         /*  16 LogicEventArgs */ \
    X(EntityAngleChange)           /*  17 Int3Args */ \
    X(HeroLevelUp)                 /*  18 LevelUpEventArgs */ \
    X(DoubleRewardChange)          /*  19 LogicEventArgs */ \
    X(EntityResReset)              /*  20 Int2Args */ \
    X(HeroReborn)                  /*  21 HeroRebornEventArgs */ \
    X(HeroHurt)                    /*  22 HeroHurtEventArgs */ \
    X(HeroHurtTransform)           /*  23 Int2PointEventArgs */ \
    X(HeroXYTransform)             /*  24 IntPointEventArgs */ \
    X(HeroInitSpeedZ)              /*  25 IntPointEventArgs */ \
    X(HeroChangeColor)             /*  26 HeroChangeColorEventArgs */ \
    X(ArmatureGrayAndOutline)      /*  27 IntPointEventArgs */ \
    X(AddHero)                     /*  28 AddHeroEventArgs */ \
    X(HeroExpChange)               /*  29 HeroExpChangeArgs */ \
    X(EntitySkillAdd)              /*  30 Int2Args */ \
    X(PlayerLeaveBattle)           /*  31 LeaveBattleEventArgs */ \
    X(SkillIconUpdate)             /*  32 UpdateSkillIconEventArgs */ \
    X(MainHeroSet)                 /*  33 IntArgs */ \
    X(HeroScoreLevelup)            /*  34 HeroScoreLevelupEventArgs */ \
    X(HeroScoreChange)             /*  35 HeroScoreChangeEventArgs */ \
    X(PlaySound)                   /*  36 PlaySoundEventArgs */ \
    X(EntityFunctionView)          /*  37 EntityFunctionEventArgs */ \
    X(EntityFunctionLogic)         /*  38 EntityFunctionEventArgs */ \
    X(ConformRandomSkill)          /*  39 ConformRandomSkillEventArgs */ \
    X(ContinueKill)                /*  40 ContinuekillEventArgs */ \
    X(AIRestart)                   /*  41 AIRestartEventArgs */ \
    X(EnhanceInfoUpdate)           /*  42 EnhanceInfoUpdateEventArgs */ \
    X(PiecesInfoUpdate)            /*  43 Int2Args */ \
    X(CurrencyUpdate)              /*  44 Int2Args */ \
    X(MushroomCountUpdate)         /*  45 UpdateMushroomEventArgs */ \
    X(SkillPointUpdate)            /*  46 UpdateSkillPointEventArgs */ \
    X(BattleSyncError)             /*  47 LogicEventArgs */ \
    X(HeroLeaveForOverScore)       /*  48 HeroLeaveForOverScoreArgs */ \
    X(PlayerLeaveRequest)          /*  49 never fired */ \
    X(MatchToGameOver)             /*  50 LogicEventArgs */ \
    X(GMSwitch)                    /*  51 LogicEventArgs */ \
    X(EnhanceErrorCode)            /*  52 EnhanceErrorCodeEventArgs */ \
    X(RankingListUpdate)           /*  53 updateRankingListArgs */ \
    X(MushroomCreate)              /*  54 CreateMushroomEventArgs */ \
    X(MushroomDestroy)             /*  55 DestroyMushroomEventArgs */ \
    X(RoleCertifyUpdate)           /*  56 LogicEventArgs */ \
    X(FriendInfoUpdate)            /*  57 FriendInfoUpdateEventArgs */ \
    X(FriendListChange)            /*  58 LogicEventArgs */ \
    X(OnlinePlayerListUpdate)      /*  59 FriendInfoUpdateEventArgs */ \
    X(FriendOperationNotice)       /*  60 StringArgs */ \
    X(ChatMessageUpdate)           /*  61 GetMessageEventArgs */ \
    X(QuickMessagesUpdate)         /*  62 Int2Args */ \
    X(ChatMessageSent)             /*  63 IntArgs */ \
    X(SystemMessageUpdate)         /*  64 GetSystemMessageEventArgs */ \
    X(EnterRoomLimit)              /*  65 LogicEventArgs */ \
    X(RoomEnd)                     /*  66 LogicEventArgs */ \
    X(RoomInvalid)                 /*  67 LogicEventArgs */ \
    X(BattleQuickChat)             /*  68 BattleQuickChatArgs */ \
    X(BattleChat)                  /*  69 BattleChatArgs */ \
    X(BattleVoiceMember)           /*  70 Int4Args */ \
    X(BattleOpenMic)               /*  71 Int2Args */ \
    X(JoinTeamRoom)                /*  72 never fired */ \
    X(QuitTeamRoom)                /*  73 never fired */ \
    X(SevenDaysInfoChange)         /*  74 LogicEventArgs */ \
    X(VoiceStateChange)            /*  75 never fired */ \
    X(ChatSpare1)                  /*  76 never fired */ \
    X(VoiceUploadFile)             /*  77 VoiceUploadFileArgs (by the voice service; none here) */ \
    X(VoicePlayRecordedFile)       /*  78 VoiceDownloadFileArgs (by the voice service; none here) */ \
    X(ChatSpare2)                  /*  79 never fired */ \
    X(VoicePlayStart)              /*  80 never fired */ \
    X(ChatSpare3)                  /*  81 never fired */ \
    X(SpeechToText)                /*  82 SpeechToTextArgs */ \
    X(QuitGroupRoom)               /*  83 QuitGroupRoomEventArgs */ \
    X(GroupMemberInfo)             /*  84 GroupMemberInfoEventArgs */ \
    X(GroupOpen)                   /*  85 GroupOpenEventArgs */ \
    X(GroupInvite)                 /*  86 GroupInviteEventArgs */ \
    X(UserGuideUpdate)             /*  87 UserGuideEventArgs */ \
    X(EnterExercise)               /*  88 LogicEventArgs */ \
    X(HeroMaxEnergyChange)         /*  89 HeroMaxEnergyChangeArgs */ \
    X(OpenJewelBoxResult)          /*  90 PointEventArgs */ \
    X(JewelBoxDataSync)            /*  91 LogicEventArgs */ \
    X(DemonChange)                 /*  92 IntArgs */ \
    X(ProfileRecordChange)         /*  93 IntArgs */ \
    X(PraiseSuccess)               /*  94 PraiseSuccessArgs */ \
    X(PraiseListUpdate)            /*  95 LogicEventArgs */ \
    X(TurnOfficialSuccess)         /*  96 LogicEventArgs */ \
    X(ServerTimeSync)              /*  97 LogicEventArgs */ \
    X(PanelClosed)                 /*  98 StringArgs */ \
    X(HeadIconListUpdate)          /*  99 LogicEventArgs */ \
    X(SevenDaysOpen)               /* 100 SevenDaysOpenArgs */ \
    X(MatchStateEnter)             /* 101 LogicEventArgs */ \
    X(ShopOpenRequest)             /* 102 never fired */ \
    X(StoreOpen)                   /* 103 ShopOpenArgs */ \
    X(RewardPopupClosed)           /* 104 Int3Args */ \
    X(RoleExpChange)               /* 105 Int2Args */ \
    X(RoleLevelInfoUpdate)         /* 106 LogicEventArgs */ \
    X(MatchStateChange)            /* 107 MatchStateArgs */ \
    X(TeamOut)                     /* 108 Int3Args */ \
    X(KDAGameEnd)                  /* 109 Int2Args */ \
    X(PlayerEntityFunction)        /* 110 Int2Args */ \
    X(RechargeOpen)                /* 111 IntArgs */ \
    X(LimitRechargeClose)          /* 112 LogicEventArgs */ \
    X(MapOpenInfoUpdate)           /* 113 LogicEventArgs */ \
    X(BattleAchieveUpdate)         /* 114 Int2Args */ \
    X(SeasonInfoUpdate)            /* 115 LogicEventArgs */ \
    X(OpenAchievement)             /* 116 AchievementArgs */ \
    X(OpenClan)                    /* 117 IntArgs */ \
    X(HolyPetSync)                 /* 118 PointEventArgs */ \
    X(NewAchievementChange)        /* 119 LogicEventArgs */ \
    X(DailyDataSync)               /* 120 LogicEventArgs */ \
    X(OnlineDurationUpdate)        /* 121 LogicEventArgs */ \
    X(OnlineReminder)              /* 122 LogicEventArgs */ \
    X(AntiAddictionTimeReached)    /* 123 never fired */ \
    X(ScreenshotFinish)            /* 124 ScreenshotFinishArgs */ \
    X(ShareFinish)                 /* 125 ShareFinishArgs */ \
    X(TeamErrorCode)               /* 126 PointEventArgs */ \
    X(SetBetItem)                  /* 127 PointEventArgs */ \
    X(BagItemCountChange)          /* 128 Int2Args */ \
    X(MiniMapIconUpdate)           /* 129 Int2Args */ \
    X(ClipboardText)               /* 130 StringArgs */ \
    X(ProtectStarCardUsed)         /* 131 Int6Args */ \
    X(BagRedPointUpdate)           /* 132 LogicEventArgs */ \
    X(SaveStarCardSwitch)          /* 133 LogicEventArgs */ \
    X(SaveStarCardCountChange)     /* 134 LogicEventArgs */ \
    X(ProtectStarCardGain)         /* 135 Int2Args */ \
    X(AccessoryPetWindowClosed)    /* 136 LogicEventArgs */ \
    X(HolyPetWindowClosed)         /* 137 LogicEventArgs */ \
    X(StoreFragmentTab)            /* 138 IntArgs */ \
    X(StoreDataChange)             /* 139 LogicEventArgs */ \
    X(StoreItemClicked)            /* 140 LogicEventArgs */ \
    X(LotteryResult)               /* 141 IntArgs */ \
    X(HeroUpgradeUpdate)           /* 142 Int2Args */ \
    X(StoreItemBought)             /* 143 LogicEventArgs */ \
    X(SelectHero)                  /* 144 SelectHeroArgs */ \
    X(TaskInfoUpdate)              /* 145 LogicEventArgs */ \
    X(ComboChange)                 /* 146 Int4Args */ \
    X(PetUpGuideClick)             /* 147 IntArgs */ \
    X(PetUpGuideStep)              /* 148 IntArgs */ \
    X(MushroomAdResult)            /* 149 MushrromAdArgs */ \
    X(ActivityPanelClosed)         /* 150 LogicEventArgs */ \
    X(CustomHeadIconInfo)          /* 151 IntArgs */ \
    X(CustomHeadIconDownload)      /* 152 LogicEventArgs */ \
    X(NewStoreRedPoint)            /* 153 LogicEventArgs */ \
    X(StoreJump)                   /* 154 Int3Args */ \
    X(EnhancePanelClosed)          /* 155 LogicEventArgs */ \
    X(NewPetShowStep)              /* 156 IntArgs */ \
    X(CampScoreChange)             /* 157 LogicEventArgs */ \
    X(ExpCardCreate)               /* 158 IntArgs */ \
    X(ExpCardUse)                  /* 159 IntArgs */ \
    X(MapUnitDataSet)              /* 160 SetMapUnitDataEventArgs */ \
    X(MapUnitDataClear)            /* 161 ClearMapUnitDataEventArgs */ \
    X(ObListUpdate)                /* 162 LogicEventArgs */ \
    X(PetFightingResultClosed)     /* 163 IntArgs */ \
    X(PetFightingBattleStart)      /* 164 LogicEventArgs */ \
    X(RespawnPetInfo)              /* 165 Int2Args */ \
    X(ObservePlayerUpdate)         /* 166 LogicEventArgs */ \
    X(ObservePraise)               /* 167 LogicEventArgs */ \
    X(MatchingCancel)              /* 168 IntArgs */ \
    X(MapEditorPlay)               /* 169 LogicEventArgs */ \
    X(NumberValueEditComplete)     /* 170 FloatArgs */ \
    X(TextValueEditComplete)       /* 171 StringArgs */ \
    X(EnumValueEditComplete)       /* 172 IntArrayArgs */ \
    X(DataEditorValueChange)       /* 173 LogicEventArgs */ \
    X(PlayValueChange)             /* 174 LogicEventArgs */ \
    X(EntityChangeOpacity)         /* 175 EntityChangeOpacityEventArgs */ \
    X(PVEConfirmStay)              /* 176 IntArgs */ \
    X(PetFightHurdlesUpdate)       /* 177 LogicEventArgs */ \
    X(PVEArrayedChange)            /* 178 LogicEventArgs */ \
    X(PetFightingMapCellClick)     /* 179 Int2Args */ \
    X(StayPrizeListUpdate)         /* 180 LogicEventArgs */ \
    X(PVEBuffIndex)                /* 181 IntArgs */ \
    X(PetFightingGuideBattle)      /* 182 IntArgs */ \
    X(PetFightingGuideTeam)        /* 183 IntArgs */ \
    X(PetFightingHeroChooseClosed) /* 184 LogicEventArgs */ \
    X(PetFightingTaskClosed)       /* 185 LogicEventArgs */ \
    X(PVECanPlayAnimForHp)         /* 186 LogicEventArgs */ \
    X(PetFightingNextMap)          /* 187 LogicEventArgs */ \
    X(GetItemsViewClosed)          /* 188 LogicEventArgs */ \
    X(OpenUnlockSiteView)          /* 189 LogicEventArgs */ \
    X(CreateUnlockSiteView)        /* 190 LogicEventArgs */ \
    X(UnlockSite)                  /* 191 LogicEventArgs */ \
    X(PetLevelChange)              /* 192 PetGrowthArgs */ \
    X(PetStepChange)               /* 193 PetGrowthArgs */ \
    X(PetGrowUpJump)               /* 194 LogicEventArgs */ \
    X(GABConfigChange)             /* 195 LogicEventArgs */ \
    X(BGMConfigChange)             /* 196 LogicEventArgs */ \
    X(MushroomConfigChange)        /* 197 LogicEventArgs */ \
    X(WatchVideoProtectStar)       /* 198 Int2Args */ \
    X(WorkshopDownloadUpdate)      /* 199 IntArgs */ \
    X(WorkshopDataUpdate)          /* 200 UpdateCreativeWorkshopDataEventArgs */ \
    X(MapEditorToolSelect)         /* 201 LogicEventArgs */ \
    X(AreaEnter)                   /* 202 Int2Args */ \
    X(AreaLeave)                   /* 203 Int2Args */ \
    X(AreaStay)                    /* 204 Int2Args */ \
    X(MapEditorEntitySelect)       /* 205 Int3Args */ \
    X(MapUnitAttriChange)          /* 206 LogicEventArgs */ \
    X(ChickenKeyCount)             /* 207 LogicEventArgs */ \
    X(ExpMushCount)                /* 208 IntArgs */ \
    X(ExpMushGain)                 /* 209 IntArgs */ \
    X(PetWeaponData)               /* 210 Int2Args */ \
    X(WeaponIslandTip)             /* 211 LogicEventArgs */ \
    X(OpenPetLottery)              /* 212 IntArgs */ \
    X(PetWeaponPetList)            /* 213 IntArgs */ \
    X(PetWeaponShowPets)           /* 214 IntArgs */ \
    X(PetWeaponExperience)         /* 215 IntArgs */ \
    X(ItemCountsChange)            /* 216 LogicEventArgs */ \
    X(OpenEggAnimation)            /* 217 IntArgs */ \
    X(PetEggResult)                /* 218 LogicEventArgs or IntArgs */ \
    X(PetWeaponFriendRanking)      /* 219 LogicEventArgs */ \
    X(EggLuckyStar)                /* 220 IntArgs */ \
    X(StoreOpenNotice)             /* 221 LogicEventArgs */ \
    X(RoomListUpdate)              /* 222 Int3Args */ \
    X(RoomInfoUpdate)              /* 223 LogicEventArgs */ \
    X(EntityCustomValueUpdate)     /* 224 Int3Args */ \
    X(JumpGo)                      /* 225 LogicEventArgs */ \
    X(SweepCountChange)            /* 226 LogicEventArgs */ \
    X(MapEditorPlayTab)            /* 227 LogicEventArgs */ \
    X(CustomMapSizeReset)          /* 228 LogicEventArgs */ \
    X(UploadProgressTick)          /* 229 LogicEventArgs */ \
    X(BekonGemCount)               /* 230 LogicEventArgs */ \
    X(BekonJadeCount)              /* 231 LogicEventArgs */ \
    X(PetGrowthExchange)           /* 232 LogicEventArgs */ \
    X(RenameCardCountChange)       /* 233 LogicEventArgs */ \
    X(EditComment)                 /* 234 IntIntStringArgs */ \
    X(SweepRequest)                /* 235 IntArgs */ \
    X(BindPhoneResult)             /* 236 LogicEventArgs */

#define TRESK_LOGIC_EVENT_SETS_BY_POINTER(X) \
    X(PetEggContinue)              /* 237 LogicEventArgs */ \
    X(JumpGoNotice)                /* 238 LogicEventArgs */ \
    X(SearchListRefresh)           /* 239 LogicEventArgs */ \
    X(CustomInviteMsgEdit)         /* 240 EditedTextArgs */ \
    X(ShowRestrictionView)         /* 241 Int2Args */ \
    X(ShowHeroExpView)             /* 242 Int2Args */ \
    X(ShowTomorrowGiftView)        /* 243 LogicEventArgs */ \
    X(PetFightingIdleClosed)       /* 244 LogicEventArgs or IntArgs */ \
    X(NewPetAssigned)              /* 245 IntArgs */ \
    X(ReportCommentSuccess)        /* 246 IntArgs */ \
    X(RefLinesSwitch)              /* 247 LogicEventArgs */ \
    X(ShowCreativeInfo)            /* 248 Int2Args */ \
    X(MushGodButton)               /* 249 never fired */ \
    X(MushRoomGodSlotChange)       /* 250 Int4Args */ \
    X(MixMushRoomGodSlotSelect)    /* 251 Int2Args */ \
    X(PetWeaponLevelUp)            /* 252 LogicEventArgs */ \
    X(PublishDynamicTip)           /* 253 StringArgs */ \
    X(SubscribePublishInfo)        /* 254 IntArgs */ \
    X(CreativeDynamicsUpdate)      /* 255 LogicEventArgs */ \
    X(PlayerSubscribeUpdate)       /* 256 LogicEventArgs */ \
    X(PlayerNoticeUpdate)          /* 257 LogicEventArgs */ \
    X(UploadProgress)              /* 258 IntArgs */ \
    X(CustomMapInfoForCreator)     /* 259 LogicEventArgs */ \
    X(SelectPlayerClosed)          /* 260 LogicEventArgs */ \
    X(CoverIconUpdate)             /* 261 IntArgs */ \
    X(CoverIconDownload)           /* 262 LogicEventArgs */ \
    X(MapIconAudit)                /* 263 IntArgs */ \
    X(ReadyToCountDown)            /* 264 IntArgs */ \
    X(StopCountDown)               /* 265 LogicEventArgs */ \
    X(CountDownComplete)           /* 266 LogicEventArgs */ \
    X(MapVisibleChange)            /* 267 LogicEventArgs */ \
    X(FightRewardBoxSync)          /* 268 LogicEventArgs */ \
    X(MapRankSet)                  /* 269 LogicEventArgs */ \
    X(MapRankClear)                /* 270 LogicEventArgs */ \
    X(JewelBoxAdResult)            /* 271 LogicEventArgs or JewelBoxAdArgs */ \
    X(MatchSignUp)                 /* 272 LogicEventArgs */ \
    X(MapIsOld)                    /* 273 IntArgs */ \
    X(HeroDamaged)                 /* 274 Int3Args */ \
    X(LevelSaveState)              /* 275 IntArgs */ \
    X(ExchangeShopUpdate)          /* 276 Int2Args */ \
    X(HeroWindowClosed)            /* 277 LogicEventArgs */ \
    X(GroupOpenTeamView)           /* 278 GroupOpenEventArgs */ \
    X(GeniusInfoUpdate)            /* 279 LogicEventArgs */ \
    X(EquipBackChange)             /* 280 LogicEventArgs */ \
    X(EquipComposeSuccess)         /* 281 StringArgs */ \
    X(EquipLevelUp)                /* 282 StringArgs */ \
    X(CubeCountChange)             /* 283 LogicEventArgs */ \
    X(EquipBoxData)                /* 284 IntArgs */ \
    X(EquipProInfoChange)          /* 285 LogicEventArgs */ \
    X(EquipEnhance)                /* 286 StringArgs */ \
    X(BattlePassInfoChange)        /* 287 LogicEventArgs */ \
    X(BattlePassLevelChange)       /* 288 LogicEventArgs */ \
    X(EquipMaterialChange)         /* 289 LogicEventArgs */ \
    X(AdPlayResult)                /* 290 Int2Args */ \
    X(PetFightingAdResult)         /* 291 PetFightingAdArgs */ \
    X(EquipMaking)                 /* 292 StringArgs */ \
    X(CellPrizeDrawInfo)           /* 293 LogicEventArgs */ \
    X(DrawCellPrize)               /* 294 LogicEventArgs */ \
    X(VIPInfoChange)               /* 295 LogicEventArgs */ \
    X(LimitDrawInfoChange)         /* 296 LogicEventArgs */ \
    X(AnniversaryWebShare)         /* 297 AnniversaryWebShareArgs */ \
    X(TimeLimitedRankUpdate)       /* 298 LogicEventArgs */ \
    X(BlessingDonate)              /* 299 LogicEventArgs */ \
    X(AnniversaryJigsaw)           /* 300 LogicEventArgs */ \
    X(ActivityJigsaw)              /* 301 LogicEventArgs */ \
    X(UserLevelDataUpdate)         /* 302 LogicEventArgs */ \
    X(SlotRewardCount)             /* 303 LogicEventArgs */ \
    X(WeeklyActivityUpdate)        /* 304 LogicEventArgs */ \
    X(WeeklyActivityTaskUpdate)    /* 305 LogicEventArgs */ \
    X(ActivityListChange)          /* 306 LogicEventArgs */ \
    X(CreatorProfileUpdate)        /* 307 StringArgs */
// clang-format on
