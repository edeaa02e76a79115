# What the sample game's long tests take, in seconds of a whole run of the
# tree's tests on 15 processors (ctest's COST): ctest starts the tests of
# the highest cost first. Once a tree has run its tests, ctest goes by the times it
# measured; a fresh tree has none, and without these a long test could start
# last and end the run alone. A test not listed keeps its suite's cost; a
# name here that is no test of the suite (a test renamed or split) is an
# error, as its cost would otherwise be lost unseen.
if(NOT DEFINED tools_tests_TESTS)
  # The tree does not build the suite.
  return()
endif()
function(qv_long_test name cost)
  list(FIND tools_tests_TESTS "${name}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "tests/tools/LongTests.cmake names a test that tools_tests does not have: ${name}")
  endif()
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endfunction()
# A value-parameterised test by its parameter's name, as gtest_discover_tests names it.
function(qv_long_case test param cost)
  qv_long_test("${test}/${param}  # GetParam() = ${param}" ${cost})
endfunction()

set(text_walk "SampleTextTest/SampleTextTest.EveryTextOnEveryScreenFitsItsBoxAndTheScreenAndReads")
set(walked_in_a_child "RandomPlayTest/RandomPlayWalkTest.TheReplayWalkedInASeedsChildReachesEveryStepItAnswersFor")
foreach(test_and_cost IN ITEMS
    "PlayThroughTest.TheSampleGamePlaysFromTheLogosToTheEndOfTheStoryTheSameWayTwice=615"
    "RandomPlayTest.CiBookSeedsSolveEveryBoardOfTheSuitDoorAndTheRoseCage=524"
    "SampleStartPointsTest.EachStartPointIsAProfileTheStorySavesOnItsWay=483"
    "RandomPlayTest.CiBookSeedsPlaySoundlyAndReachEveryOtherStepOfTheBook=434"
    "BonusBookPlayTest.TheBookReplaysTheStoreRoomSavesAWallpaperPagesTheArtOpensTheGuideAndPlaysMusic=267"
    "RandomPlayTest.Seed15AStateSetAsAConversationStartsReachesTheProfileAtExit=247"
    "RandomPlayTest.CiStorySeedsPlaySoundlyAndReachEveryStepOfTheStory=235"
    "RandomPlayTest.Seed4TheGuidesPageReachesTheProfileAtExit=202"
    "RandomPlayTest.Seed202AShortLockAtTheEndOfAQuietSpellIsNoSoftLock=139"
    "RandomPlayTest.Seed137AMenuMessageBoxIsAnsweredAndAGameStarts=130"
    "RandomPlayTest.Seed13TheStrongboxDialReachesTheProfileAtExit=110"
    "RandomPlayTest.Seed6AnItemFoundJustBeforeTheEndReachesTheProfile=102"
    "RandomPlayTest.ASeedPlaysTheSameWayThroughTheProgramItself=91"
    "BonusPlayThroughTest.TheBonusContentPlaysFromMoreGamesThroughTheHubToTheBonusChaptersEndTheSameWayTwice=89"
    "RandomPlayTest.Seed5016TheHintInAPuzzleOpensThePuzzlesHelp=66"
    "PlayThroughTest.TheStoreRoomDoorTakesTheKeyOnlyOnceTheCellarDoorIsOpen=49"
    "PlayThroughTest.AfterTheEndPlayGoesOnInTheSearchedStoreRoom=42"
    "SampleDataTest.ASecondRunReplacesTheFolderWithTheSameFiles=41")
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${test_and_cost}")
  qv_long_test("${CMAKE_MATCH_1}" ${CMAKE_MATCH_2})
endforeach()
foreach(walk_and_cost IN ITEMS Story=494 SelectionBook=202 BonusChapter=92 Screens=81 FoundItemsOverTheGuide=72)
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${walk_and_cost}")
  qv_long_case("${text_walk}" ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
foreach(walk_and_cost IN ITEMS Story=600 SelectionBook=130 BonusChapter=45)
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${walk_and_cost}")
  qv_long_case("${walked_in_a_child}" ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
# The runs of the book's puzzle boards: replayed twice, as a text walk and
# as a walk in a seed's child.
set(book_boards "BonusBookPlayTest/BonusBookBoardsTest.TheBookReplaysEachBoardToItsWinAndMarksItSolvedWhereTheGameDoes")
foreach(run_and_costs IN ITEMS "SuitDoor1And2 370 345" "SuitDoor3And4 370 345" "CellarDoor 403 381" "RoseCage 315 282"
                               "DiceTable 158 149")
  separate_arguments(run_and_costs)
  list(GET run_and_costs 0 run)
  list(GET run_and_costs 1 played_twice)
  list(GET run_and_costs 2 walked)
  qv_long_case("${book_boards}" ${run} ${played_twice})
  qv_long_case("${text_walk}" ${run}Replays ${walked})
  qv_long_case("${walked_in_a_child}" ${run} ${walked})
endforeach()
