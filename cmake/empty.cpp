// Keeps qm_game a valid library while its folders are still empty.
