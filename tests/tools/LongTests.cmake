# What the sample game's long tests take, in seconds of a run of this suite
# four tests at once (ctest's COST): ctest starts the tests of the highest
# cost first. Once a tree has run its tests, ctest goes by the times it
# measured; a fresh tree has none, and without these a long test could start
# last and end the run alone. A test not listed keeps its suite's cost.
set(text_walk "SampleTextTest/SampleTextTest.EveryTextOnEveryScreenFitsItsBoxAndTheScreenAndReads")
foreach(test_and_cost IN ITEMS
    "PlayThroughTest.TheSampleGamePlaysFromTheLogosToTheEndOfTheStoryTheSameWayTwice=261"
    "SampleStartPointsTest.EachStartPointIsAProfileTheStorySavesOnItsWay=229"
    "RandomPlayTest.CiBookSeedsSolveEveryBoardOfTheSuitDoorAndTheRoseCage=227"
    "RandomPlayTest.CiBookSeedsPlaySoundlyAndReachEveryOtherStepOfTheBook=209"
    "BonusBookPlayTest.TheBookReplaysEveryBoardOfTheSuitDoorAndMarksItSolved=208"
    "${text_walk}/SuitDoorReplays  # GetParam() = SuitDoorReplays=200"
    "RandomPlayTest.TheReplaysWalkedInASeedsChildReachEveryStep=199"
    "RandomPlayTest.CiStorySeedsPlaySoundlyAndReachEveryStepOfTheStory=154"
    "BonusBookPlayTest.TheBookReplaysEveryBoardOfTheRoseCageAndMarksItSolved=146"
    "${text_walk}/Story  # GetParam() = Story=145"
    "BonusBookPlayTest.TheBookReplaysTheCellarDoorFromEachOfItsButtons=135"
    "${text_walk}/CellarDoorReplays  # GetParam() = CellarDoorReplays=112"
    "BonusBookPlayTest.TheBookReplaysTheStoreRoomSavesAWallpaperPagesTheArtOpensTheGuideAndPlaysMusic=82"
    "${text_walk}/RoseCageReplays  # GetParam() = RoseCageReplays=76"
    "RandomPlayTest.Seed15AStateSetAsAConversationStartsReachesTheProfileAtExit=74"
    "BonusBookPlayTest.TheBookReplaysEveryBoardOfTheDiceTableAndMarksItSolved=69"
    "RandomPlayTest.Seed4TheGuidesPageReachesTheProfileAtExit=66"
    "RandomPlayTest.ASeedPlaysTheSameWayThroughTheProgramItself=62"
    "${text_walk}/SelectionBook  # GetParam() = SelectionBook=60"
    "BonusPlayThroughTest.TheBonusContentPlaysFromMoreGamesThroughTheHubToTheBonusChaptersEndTheSameWayTwice=48"
    "RandomPlayTest.Seed202AShortLockAtTheEndOfAQuietSpellIsNoSoftLock=46"
    "${text_walk}/DiceTableReplays  # GetParam() = DiceTableReplays=45"
    "RandomPlayTest.Seed137AMenuMessageBoxIsAnsweredAndAGameStarts=37"
    "${text_walk}/Screens  # GetParam() = Screens=29"
    "RandomPlayTest.Seed6AnItemFoundJustBeforeTheEndReachesTheProfile=26"
    "${text_walk}/BonusChapter  # GetParam() = BonusChapter=25"
    "RandomPlayTest.Seed13TheStrongboxDialReachesTheProfileAtExit=23"
    "PlayThroughTest.TheStoreRoomDoorTakesTheKeyOnlyOnceTheCellarDoorIsOpen=22"
    "PlayThroughTest.AfterTheEndPlayGoesOnInTheSearchedStoreRoom=19"
    "${text_walk}/FoundItemsOverTheGuide  # GetParam() = FoundItemsOverTheGuide=19"
    "RandomPlayTest.Seed5016TheHintInAPuzzleOpensThePuzzlesHelp=12"
    "SampleDataTest.ASecondRunReplacesTheFolderWithTheSameFiles=11")
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${test_and_cost}")
  set_tests_properties("${CMAKE_MATCH_1}" PROPERTIES COST ${CMAKE_MATCH_2})
endforeach()
