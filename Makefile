# Front door: `make run` and `make test` set up, configure and build from a fresh clone.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build run test bench check-sanitize fuzz clean

setup:
	@scripts/setup

$(BUILD)/build.ninja: CMakeLists.txt | setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/orva-smoke

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# The suite under ThreadSanitizer, then under AddressSanitizer with UBSan.
check-sanitize: setup
	cmake -S . -B $(BUILD)-tsan -G Ninja -DORVA_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -j $(JOBS) --output-on-failure
	cmake -S . -B $(BUILD)-asan -G Ninja -DORVA_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest -j $(JOBS) --output-on-failure

# Each libFuzzer target for FUZZ_SECONDS, seeded with its committed corpus and
# regression inputs. New inputs go to $(BUILD)-fuzz/corpus/<target>, crashes to
# $(BUILD)-fuzz/artifacts/<target>-*, never into the source tree.
FUZZ_SECONDS ?= 60
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DORVA_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	@mkdir -p $(BUILD)-fuzz/artifacts
	@for f in $(BUILD)-fuzz/fuzz/*_fuzz; do \
	  n=$$(basename $$f); echo "== $$n"; mkdir -p $(BUILD)-fuzz/corpus/$$n; \
	  seeds=fuzz/corpus/$$n; [ -d fuzz/regressions/$$n ] && seeds="$$seeds fuzz/regressions/$$n"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -artifact_prefix=$(BUILD)-fuzz/artifacts/$$n- \
	    $(BUILD)-fuzz/corpus/$$n $$seeds || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD)-tsan $(BUILD)-asan $(BUILD)-fuzz
