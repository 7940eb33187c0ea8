# Entry points named in README.md. Each installs what is missing, builds, then does its one job.
BUILD ?= build
JOBS  ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: deps configure build run test bench format clean

deps:
	@./scripts/install-deps.sh

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./scripts/run.sh $(BUILD)/dist

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

bench: build
	@[ -x bench/run.sh ] && bench/run.sh $(BUILD) || echo "No benchmarks yet."

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)

# Fuzzing and sanitizer runs, each in a build folder of its own.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
ASAN_BUILD ?= build-asan
ASAN_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
# The model libraries' tests (no display needed), and the command-line tool they drive.
ASAN_TESTS = common_tests store_tests tree_tests editor_tests cli_tests crash_tests

.PHONY: fuzz test-asan

fuzz: deps
	@./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test-asan: deps
	@[ -f $(ASAN_BUILD)/build.ninja ] || cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(ASAN_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target zelkor crash_body_writer $(ASAN_TESTS)
	@set -e; for test in $(ASAN_TESTS); do \
	    echo "== $$test"; \
	    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    QT_QPA_PLATFORM=offscreen $$(find $(ASAN_BUILD)/tests -type f -name $$test) --gtest_brief=1; \
	done
