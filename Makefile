# The project's two commands: `make run` and `make test`. Both install what is
# missing (Debian packages, through tools/install-deps) and build first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

# The sanitized run: any AddressSanitizer, LeakSanitizer or
# UndefinedBehaviorSanitizer report ends the process with a failure. Leaks
# that lie wholly inside system libraries are listed in tools/lsan.supp.
# GYROLITH_SANITIZED tells the tests which build they run against.
#
# intercept_tls_get_addr=0: this runtime (GCC 12's) takes any thread-local
# block of a loaded library that begins 16 bytes past a page for one with an
# old C library's header in front, and reads the allocator's own chunk header
# as its start and size; the leak check at exit then scans that made-up range
# and its tracer dies on SIGSEGV ("LeakSanitizer has encountered a fatal
# error"). Such blocks are heap chunks the dynamic linker allocates, which the
# leak check counts as reachable and scans anyway, so nothing is lost.
# tests/tree/test_sanitizer_options.py shows both on a small fixture.
ASAN_OPTIONS_SANITIZED = detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0
SANITIZER_ENV = ASAN_OPTIONS=$(ASAN_OPTIONS_SANITIZED) \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	GYROLITH_SANITIZED=1

.PHONY: all deps build build-asan run test test-plain test-asan sanitizer-options deb clean

all: build

deps:
	tools/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

# With a display (Wayland or X11) the program opens on it; without one it runs
# on a private X server, saves a screenshot of its first frame and closes again.
run: build
	@if [ -n "$$WAYLAND_DISPLAY" ] || { [ -n "$$DISPLAY" ] && xdpyinfo > /dev/null 2>&1; }; then \
		$(BUILD)/gyrolith; \
	else \
		tools/run-headless $(BUILD)/gyrolith $(BUILD)/screenshot.png; \
	fi

# Every test twice: on the plain build, then on the sanitized one. Both run
# even when the first fails, and each prints its own CTest summary.
test: deps
	@status=0; \
	$(MAKE) --no-print-directory test-plain || status=1; \
	$(MAKE) --no-print-directory test-asan || status=1; \
	exit $$status

# Each pass ends by naming the tests it skipped (tests/run-test turns a test
# that skipped some of its cases into a skipped test).
CTEST = ctest --output-on-failure -j $(JOBS) --timeout 300 --output-junit ctest-report.xml

test-plain: build
	@echo "== tests: $(BUILD) =="
	cd $(BUILD) && rm -f ctest-report.xml && { $(CTEST); status=$$?; \
		$(CURDIR)/tools/skipped-tests ctest-report.xml; exit $$status; }

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYROLITH_SANITIZE=ON > /dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-asan
	@echo "== tests: $(ASAN_BUILD) (AddressSanitizer, UndefinedBehaviorSanitizer) =="
	cd $(ASAN_BUILD) && rm -f ctest-report.xml && { $(SANITIZER_ENV) $(CTEST); status=$$?; \
		$(CURDIR)/tools/skipped-tests ctest-report.xml; exit $$status; }

# The Debian source package and binary packages, from a clean copy of the
# tree, in $(BUILD)/deb (tools/build-deb).
deb: deps
	tools/build-deb $(BUILD)/deb

# The AddressSanitizer options of the sanitized run, for the test that checks them.
sanitizer-options:
	@echo '$(ASAN_OPTIONS_SANITIZED)'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
