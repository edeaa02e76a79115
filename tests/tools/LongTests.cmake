# What the sample game's long tests take, in seconds of a run of this suite
# four tests at once (ctest's COST): ctest starts the tests of the highest
# cost first. Once a tree has run its tests, ctest goes by the times it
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
set(walked "RandomPlayTest/RandomPlayWalkTest.TheReplayWalkedInASeedsChildReachesEveryStepItAnswersFor")
set(book_board "BonusBookPlayTest/BonusBookBoardTest.TheBookReplaysTheBoardToItsWinAndMarksItSolvedWhereTheGameDoes")
foreach(test_and_cost IN ITEMS
    "PlayThroughTest.TheSampleGamePlaysFromTheLogosToTheEndOfTheStoryTheSameWayTwice=261"
    "SampleStartPointsTest.EachStartPointIsAProfileTheStorySavesOnItsWay=229"
    "RandomPlayTest.CiBookSeedsSolveEveryBoardOfTheSuitDoorAndTheRoseCage=227"
    "RandomPlayTest.CiBookSeedsPlaySoundlyAndReachEveryOtherStepOfTheBook=209"
    "RandomPlayTest.CiStorySeedsPlaySoundlyAndReachEveryStepOfTheStory=154"
    "BonusBookPlayTest.TheBookReplaysTheStoreRoomSavesAWallpaperPagesTheArtOpensTheGuideAndPlaysMusic=82"
    "RandomPlayTest.Seed15AStateSetAsAConversationStartsReachesTheProfileAtExit=74"
    "RandomPlayTest.Seed4TheGuidesPageReachesTheProfileAtExit=66"
    "RandomPlayTest.ASeedPlaysTheSameWayThroughTheProgramItself=62"
    "BonusPlayThroughTest.TheBonusContentPlaysFromMoreGamesThroughTheHubToTheBonusChaptersEndTheSameWayTwice=48"
    "RandomPlayTest.Seed202AShortLockAtTheEndOfAQuietSpellIsNoSoftLock=46"
    "RandomPlayTest.Seed137AMenuMessageBoxIsAnsweredAndAGameStarts=37"
    "RandomPlayTest.Seed6AnItemFoundJustBeforeTheEndReachesTheProfile=26"
    "RandomPlayTest.Seed13TheStrongboxDialReachesTheProfileAtExit=23"
    "PlayThroughTest.TheStoreRoomDoorTakesTheKeyOnlyOnceTheCellarDoorIsOpen=22"
    "PlayThroughTest.AfterTheEndPlayGoesOnInTheSearchedStoreRoom=19"
    "RandomPlayTest.Seed5016TheHintInAPuzzleOpensThePuzzlesHelp=12"
    "SampleDataTest.ASecondRunReplacesTheFolderWithTheSameFiles=11")
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${test_and_cost}")
  qv_long_test("${CMAKE_MATCH_1}" ${CMAKE_MATCH_2})
endforeach()
foreach(walk_and_cost IN ITEMS Story=145 SelectionBook=60 BonusChapter=25 Screens=29 FoundItemsOverTheGuide=19)
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${walk_and_cost}")
  qv_long_case("${text_walk}" ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
foreach(walk_and_cost IN ITEMS Story=199 SelectionBook=50 BonusChapter=16)
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${walk_and_cost}")
  qv_long_case("${walked}" ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
# Each board of the book's puzzles: its replay played twice, its text walk
# and its walk in a seed's child.
foreach(puzzle_and_costs IN ITEMS "SuitDoor 140 77 80" "CellarDoor 65 47 46" "RoseCage 57 50 47" "DiceTable 49 24 25")
  separate_arguments(puzzle_and_costs)
  list(GET puzzle_and_costs 0 puzzle)
  list(GET puzzle_and_costs 1 played_twice)
  list(GET puzzle_and_costs 2 text_walked)
  list(GET puzzle_and_costs 3 walked_in_a_child)
  foreach(variant 1 2 3 4)
    qv_long_case("${book_board}" ${puzzle}${variant} ${played_twice})
    qv_long_case("${text_walk}" ${puzzle}${variant}Replay ${text_walked})
    qv_long_case("${walked}" ${puzzle}${variant} ${walked_in_a_child})
  endforeach()
endforeach()
