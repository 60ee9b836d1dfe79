# Shortcuts for a newcomer: `make play` and `make test` install what is missing, build, and run;
# `make deb` builds the Debian packages.
.PHONY: play test build deps test-deps deb clean

JOBS := $(shell nproc)

deps:
	sh scripts/install-deps --play

test-deps:
	sh scripts/install-deps --test

# The full build with every test and benchmark, as make test uses it.
build: test-deps
	cmake -S . -B build
	cmake --build build -j $(JOBS)

# The player's way: only the game's own needs, an optimised build of the game alone (no
# converter, so no SDL_image; no tests or benchmarks) in a folder of its own. Closing the window
# is how the game ends, and it ends with status 1 then; make takes that as done.
play: deps
	cmake -S . -B build-play -DCMAKE_BUILD_TYPE=Release -DSNAKE_BUILD_TESTS=OFF -DSNAKE_BUILD_BENCH=OFF \
		-DSNAKE_BUILD_FONTCONV=OFF
	cmake --build build-play -j $(JOBS) --target snake
	./build-play/snake/snake || [ $$? -eq 1 ]

test:
	sh scripts/run-tests

# The packages snake and fontconv, written beside this folder (../snake_*.deb, ../fontconv_*.deb).
deb: test-deps
	dpkg-buildpackage -us -uc -b

clean:
	rm -rf build build-play build-classic build-asan build-fuzz
