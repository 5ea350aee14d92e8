// What the portable tests take from POSIX that MinGW's C library lacks;
// every test source of the Windows build sees it first.
#pragma once

// Makes a new folder from `pattern`, whose last six characters are X and
// become letters; the pattern, or null.
char *mkdtemp(char *pattern);
