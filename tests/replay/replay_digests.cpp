// Prints the digests of a record's games: the tool behind scripts/rerecord-digests.
#include <cstdio>

#include "replay_support.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: replay_digests RECORD DIGESTS-OUT\n", stderr);
        return 2;
    }
    replay_writing_digests(argv[1], argv[2]);
}
