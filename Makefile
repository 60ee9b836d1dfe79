# Shortcuts for a newcomer: `make play` and `make test` install what is missing, build, and run.
.PHONY: play test build deps clean

JOBS := $(shell nproc)

deps:
	sh scripts/install-deps

build: deps
	cmake -S . -B build
	cmake --build build -j $(JOBS)

# Closing the window is how the game ends, and it ends with status 1 then; make takes that as done.
play: build
	./build/snake/snake || [ $$? -eq 1 ]

test:
	sh scripts/run-tests

clean:
	rm -rf build build-classic build-asan build-fuzz
