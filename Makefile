# The project's two commands: `make run` and `make test`. Both install what is
# missing (Debian packages, through tools/install-deps) and build first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test clean

all: build

deps:
	tools/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

# With a display the program opens on it; without one it runs on a private
# X server, saves a screenshot of its first frame and closes again.
run: build
	@if [ -n "$$DISPLAY" ] && xdpyinfo > /dev/null 2>&1; then \
		$(BUILD)/gyrolith; \
	else \
		tools/run-headless $(BUILD)/gyrolith $(BUILD)/screenshot.png; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

clean:
	rm -rf $(BUILD)
