int dummy_play_test;
