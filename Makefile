# Front door: `make run` and `make test` set up, configure and build from a fresh clone.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build run test fault-sweep bench check-sanitize fuzz clean

setup:
	@scripts/setup

$(BUILD)/build.ninja: CMakeLists.txt | setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The unattended installation of the sample set into a fresh emulated machine
# (recreated each time) that trusts the samples' test CA; then the report
# file and the installed products. Failed assertions go to assertions.log.
RUN_MACHINE ?= $(BUILD)/run-machine
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target orva-setup orva-machine samples
	@rm -rf $(RUN_MACHINE) && mkdir -p $(RUN_MACHINE)
	@$(BUILD)/src/orva-machine --root $(RUN_MACHINE)/root init
	@$(BUILD)/src/orva-machine --root $(RUN_MACHINE)/root certutil -addstore ROOT $(BUILD)/samples/ca/ca.pem >/dev/null
	@echo "== orva-setup --quiet (log: $(RUN_MACHINE)/logs/bootstrapper.log)"
	@ORVA_MACHINE_ROOT=$(abspath $(RUN_MACHINE))/root QUORBEL_SAFE_ASSERT="log stack" \
	  QUORBEL_SAFE_ASSERT_LOGFILE=$(abspath $(RUN_MACHINE))/assertions.log \
	  $(BUILD)/src/app/orva-setup --quiet --log-dir=$(abspath $(RUN_MACHINE))/logs \
	  --installation-files=$(abspath $(BUILD))/samples/files --reg-token=sample-registration-token \
	  --reg-address=https://cloud.test --report-file=$(abspath $(RUN_MACHINE))/report.txt; \
	status=$$?; echo "== exit status $$status"; \
	echo "== report $(RUN_MACHINE)/report.txt"; cat $(RUN_MACHINE)/report.txt; \
	echo "== installed products"; $(BUILD)/src/orva-machine --root $(RUN_MACHINE)/root products; \
	exit $$status

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600

# The installer engine's fault sweep with every allocation of its upgrade
# failed in turn, once and from then on (the suite fails every 97th), beside
# every file call: some 40,000 child runs.
fault-sweep: build
	cd $(BUILD) && ORVA_SWEEP_EVERY_ALLOCATION=1 ctest -j $(JOBS) --output-on-failure --timeout 7200 \
	  -R '^Shards/(AllocationSweep|FileCallSweep)\.'

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# The suite under ThreadSanitizer, then the whole suite under AddressSanitizer
# with UBSan, whatever the first half gave; fails when either does. In the
# second, every program stops at its first report and writes it, with its
# stack, to $(BUILD)-asan/sanitizer-reports, and the suite's last test fails on
# any report there (cmake/sanitizer_reports.cmake). The bound fits the longest
# test with room to spare: the program's Xvfb tests run whole in one process
# (27 minutes under ThreadSanitizer on two cores beside other work).
SANITIZE_TIMEOUT ?= 3600
check-sanitize: setup
	cmake -S . -B $(BUILD)-tsan -G Ninja -DORVA_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-tsan -j $(JOBS)
	cmake -S . -B $(BUILD)-asan -G Ninja -DORVA_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-asan -j $(JOBS)
	@status=0; \
	(cd $(BUILD)-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tools/sanitizers/tsan.supp" \
	  ctest -j $(JOBS) --output-on-failure --timeout $(SANITIZE_TIMEOUT)) || status=1; \
	(cd $(BUILD)-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp \
	  ctest -j $(JOBS) --output-on-failure --timeout $(SANITIZE_TIMEOUT)) || status=1; \
	exit $$status

# Each libFuzzer target (or those named in FUZZ_TARGETS) for FUZZ_SECONDS,
# seeded with its committed corpus and regression inputs. The longest input
# tried is 64 KiB or the largest seed, whichever is more, and libFuzzer may try
# that length from the start (-len_control=0), so the realistic large seeds are
# reached. New inputs go to $(BUILD)-fuzz/corpus/<target>, crashes to
# $(BUILD)-fuzz/artifacts/<target>-*, never into the source tree.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DORVA_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	@mkdir -p $(BUILD)-fuzz/artifacts
	@targets="$(FUZZ_TARGETS)"; [ -n "$$targets" ] || targets=$$(cd $(BUILD)-fuzz/fuzz && ls -d *_fuzz); \
	for n in $$targets; do \
	  f=$(BUILD)-fuzz/fuzz/$$n; echo "== $$n"; mkdir -p $(BUILD)-fuzz/corpus/$$n; \
	  seeds=fuzz/corpus/$$n; [ -d fuzz/regressions/$$n ] && seeds="$$seeds fuzz/regressions/$$n"; \
	  len=$$(find $$seeds -type f -printf '%s\n' | sort -n | tail -1); \
	  [ "$${len:-0}" -gt 65536 ] || len=65536; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -max_len=$$len -len_control=0 -artifact_prefix=$(BUILD)-fuzz/artifacts/$$n- \
	    $(BUILD)-fuzz/corpus/$$n $$seeds || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD)-tsan $(BUILD)-asan $(BUILD)-fuzz
