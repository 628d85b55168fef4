#!/usr/bin/env python3
"""Tests of the two scripts that judge speed, run against stand-in benchmark programs
(StandInBenchmark.py, reporting the figures each test chooses):

- bench/ratio_goals.sh, the step at the end of the tests: a figure past its line fails it, one
  within passes, a figure past its line at first and within it when run again passes, a missing
  figure, benchmark or a failed run stops it, and it refuses a table whose margins break its rules;
- bench/side_by_side.sh: the same build beside itself is unchanged, a planted 25 % slower open is
  SLOWER with status 1, a faster one faster, a ratio that moved while the time did not is
  unchanged, a benchmark whose iteration count or minimum time changed is paired with its
  namesake, a commit that does not build stops it before anything runs, and each commit is built in
  WORK/SHA/build, beside its sources as a checkout's build folder is.

Usage: TestBenchScripts.py [unittest options] [RatioGoals|SideBySide]"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
RATIO_GOALS = os.path.join(SOURCE, "bench", "ratio_goals.sh")
SIDE_BY_SIDE = os.path.join(SOURCE, "bench", "side_by_side.sh")
STAND_IN = os.path.join(HERE, "StandInBenchmark.py")


def table_of_ratio_goals():
    """The goals of bench/ratio_goals.sh, read from the script as it stands: each (program,
    benchmark, figure, goal, main, margin), and the options of each program."""
    with open(RATIO_GOALS) as f:
        text = f.read()
    table = re.search(r"goals=\$\(\n\s*cat <<'EOF'\n(.*?)\nEOF\n", text, re.S).group(1)
    goals = []
    for line in table.splitlines():
        fields = line.split("#", 1)[0].split()
        if len(fields) == 6:
            goals.append(fields)
    return goals


def line_of(goal):
    """The line a figure is judged against, by the rules the script's header gives."""
    _, _, _, value, main, margin = goal
    base = float(value) if main == "-" else float(main)
    return base * (1 + float(margin) / 100)


class RatioGoals(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zk-ratio-goals-")
        self.build = os.path.join(self.folder, "build")
        os.mkdir(self.build)
        self.goals = table_of_ratio_goals()
        self.assertTrue(self.goals, "no goal read from the script's table")
        for program in {g[0] for g in self.goals}:
            os.symlink(STAND_IN, os.path.join(self.build, program))
        self.spec = os.path.join(self.folder, "spec.json")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def figures(self, at=0.9, goal_at=None, drop=None):
        """Each program's benchmarks reporting each figure at `at` times its line; goal_at maps a
        goal (its index) to its own factors, one a run; drop leaves a figure out."""
        runs = {}
        for index, goal in enumerate(self.goals):
            factors = (goal_at or {}).get(index, [at])
            program, benchmark, figure = goal[0], goal[1], goal[2]
            spec = runs.setdefault(program, [])
            while len(spec) < len(factors):
                spec.append(json.loads(json.dumps(spec[-1])) if spec else {})
            for run, factor in enumerate(factors):
                value = line_of(goal) * factor
                rows = spec[run]
                row = rows.setdefault(benchmark + "/iterations:1", {"real_time": 100.0, "time_unit": "ms"})
                if figure.startswith(("time/", "cpu/")):
                    base = figure.split("/", 1)[1]
                    rows.setdefault(base, {"real_time": 10.0, "cpu_time": 10.0, "time_unit": "ms"})
                    key = "real_time" if figure.startswith("time/") else "cpu_time"
                    row[key] = value * 10.0
                    row.setdefault("cpu_time", row["real_time"])
                elif (index, figure) != drop:
                    row[figure] = value
        return {program: {"runs": spec} for program, spec in runs.items()}

    def run_script(self, spec, *arguments, environment=None):
        with open(self.spec, "w") as f:
            json.dump(spec, f)
        if os.path.exists(self.spec + ".runs"):
            os.remove(self.spec + ".runs")
        env = dict(os.environ, ZK_STAND_IN_SPEC=self.spec, **(environment or {}))
        env.pop("ZK_BENCH_SLOWER", None)
        env.update(environment or {})
        done = subprocess.run([RATIO_GOALS, *arguments, self.build], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, timeout=300)
        return done.returncode, done.stdout

    def runs_of(self, program):
        with open(self.spec + ".runs") as f:
            return [line for line in f if line.split(" ", 1)[0] == program]

    def verdict_of(self, output, goal):
        for line in output.splitlines():
            fields = line.split()
            if fields[:3] == goal[:3]:
                return line
        self.fail("no verdict for %s in:\n%s" % (" ".join(goal[:3]), output))

    def test_figures_within_their_lines_pass_each_program_run_once_with_its_options(self):
        status, output = self.run_script(self.figures(at=0.97))
        self.assertEqual(status, 0, output)
        self.assertIn("every figure within its line", output)
        with open(RATIO_GOALS) as f:
            options = {m.group(1): m.group(2).split() for m in re.finditer(r"^options (\S+) (.*)$", f.read(), re.M)}
        for program in {g[0] for g in self.goals}:
            runs = self.runs_of(program)
            self.assertEqual(len(runs), 1, program)
            for option in options.get(program, []):
                self.assertIn(option, runs[0].split(), program)

    def test_each_figure_past_its_line_in_every_run_fails_after_three_runs(self):
        for index, goal in enumerate(self.goals):
            with self.subTest(goal=" ".join(goal[:3])):
                status, output = self.run_script(self.figures(goal_at={index: [1.03]}))
                self.assertEqual(status, 1, output)
                self.assertIn("FAILED", self.verdict_of(output, goal))
                self.assertIn("1 of %d figures past their line" % len(self.goals), output)
                self.assertEqual(len(self.runs_of(goal[0])), 3)

    def test_a_figure_past_its_line_then_within_it_passes_on_its_best_run(self):
        goal = self.goals[0]
        status, output = self.run_script(self.figures(goal_at={0: [1.5, 0.95]}))
        self.assertEqual(status, 0, output)
        self.assertNotIn("FAILED", output)
        self.assertEqual(len(self.runs_of(goal[0])), 2)
        # The second run measured only what was past its line.
        self.assertIn(re.escape(goal[1]), self.runs_of(goal[0])[1])

    def test_a_run_judges_the_median_of_its_repetitions(self):
        goal = next(g for g in self.goals if not g[2].startswith(("time/", "cpu/")))
        index = self.goals.index(goal)
        spec = self.figures()
        row = spec[goal[0]]["runs"][0][goal[1] + "/iterations:1"]
        line = line_of(goal)
        # One repetition far past the line, the others within: within. Two of three past: failed.
        row[goal[2]] = [0.5 * line, 3 * line, 0.6 * line]
        with_repetitions = ["-g", self.table_with_repetitions(3)]
        status, output = self.run_script(spec, *with_repetitions)
        self.assertEqual(status, 0, output)
        row[goal[2]] = [1.2 * line, 3 * line, 0.6 * line]
        status, output = self.run_script(spec, *with_repetitions)
        self.assertEqual(status, 1, output)
        self.assertIn("FAILED", self.verdict_of(output, self.goals[index]))

    def table_with_repetitions(self, repetitions):
        path = os.path.join(self.folder, "goals.txt")
        with open(path, "w") as f:
            for goal in self.goals:
                f.write(" ".join(goal) + "\n")
            for program in {g[0] for g in self.goals}:
                f.write("options %s --benchmark_repetitions=%d\n" % (program, repetitions))
        return path

    def test_a_missing_figure_benchmark_or_program_stops_the_step(self):
        goal = next(g for g in self.goals if not g[2].startswith(("time/", "cpu/")))
        status, output = self.run_script(self.figures(drop=(self.goals.index(goal), goal[2])))
        self.assertEqual(status, 3, output)
        self.assertIn("has no figure %s" % goal[2], output)

        spec = self.figures()
        del spec[goal[0]]["runs"][0][goal[1] + "/iterations:1"]
        status, output = self.run_script(spec)
        self.assertEqual(status, 3, output)
        self.assertIn("reported no %s" % goal[1], output)

        os.remove(os.path.join(self.build, goal[0]))
        status, output = self.run_script(self.figures())
        self.assertEqual(status, 3, output)
        self.assertIn("cannot run: %s is missing" % os.path.join(self.build, goal[0]), output)

    def test_a_crashed_run_or_a_benchmark_error_stops_the_step(self):
        goal = self.goals[0]
        spec = self.figures()
        spec[goal[0]]["status"] = 134
        status, output = self.run_script(spec)
        self.assertEqual(status, 3, output)
        self.assertIn("%s ended with status 134" % goal[0], output)

        spec = self.figures()
        spec[goal[0]]["runs"][0][goal[1] + "/iterations:1"]["error"] = "the activity did not open"
        status, output = self.run_script(spec)
        self.assertEqual(status, 3, output)
        self.assertIn("the activity did not open", output)

    def test_a_table_whose_margins_break_the_rules_is_refused(self):
        time_goal = next(g for g in self.goals if g[4] != "-")
        memory_goal = next(g for g in self.goals if g[4] == "-")
        for goal, margin, why in ((time_goal, "40", "main a third below its line"),
                                  (time_goal, "100", "twice main's figure past it"),
                                  (time_goal, str(float(time_goal[5]) * 10), "twice main's figure past it"),
                                  (memory_goal, str(float(memory_goal[5]) * 10), "a margin of at most")):
            with self.subTest(goal=" ".join(goal[:3]), margin=margin):
                path = os.path.join(self.folder, "goals.txt")
                with open(path, "w") as f:
                    f.write(" ".join(goal[:5] + [margin]) + "\n")
                status, output = self.run_script(self.figures(), "-g", path)
                self.assertEqual(status, 2, output)
                self.assertIn("the table of goals is wrong", output)
                self.assertIn(why, output)
                self.assertFalse(os.path.exists(self.spec + ".runs"), "a program ran")


class SideBySide(unittest.TestCase):
    """Each commit of a small repository is a stand-in build: its CMake project copies the stand-in
    benchmark as bench_activity_io, and figures.json (the commit's own figures) beside it."""

    PROJECT = """cmake_minimum_required(VERSION 3.25)
project(StandIn NONE)
add_custom_target(bench_activity_io ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/StandInBenchmark.py bench_activity_io
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/figures.json figures.json)
"""
    BROKEN = PROJECT.replace("ALL\n", "ALL\n  COMMAND ${CMAKE_COMMAND} -E false\n")

    @staticmethod
    def figures(open_ms=200.0, open_ratio=2.0, save_ms=4000.0, save_ratio=1.1, error=None, save_iterations=5,
                save_length=None):
        opening = {"real_time": open_ms, "time_unit": "ms", "ratio": open_ratio}
        if error:
            opening["error"] = error
        return {"bench_activity_io": {"runs": [{
            "BM_OpenActivity/iterations:5/manual_time": opening,
            "BM_SaveActivity/%s/manual_time" % (save_length or "iterations:%d" % save_iterations): {
                "real_time": save_ms, "time_unit": "ms", "ratio": save_ratio, "cpu_ratio": save_ratio}}]}}

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zk-side-by-side-")
        self.repo = os.path.join(self.folder, "repo")
        os.mkdir(self.repo)
        self.git("init", "-q")
        self.git("config", "user.email", "tests@example.invalid")
        self.git("config", "user.name", "tests")
        shutil.copy(STAND_IN, os.path.join(self.repo, "StandInBenchmark.py"))
        with open(os.path.join(self.repo, "CMakeLists.txt"), "w") as f:
            f.write(self.PROJECT)
        self.base = self.commit(self.figures(), "as main is")
        self.work = os.path.join(self.folder, "work")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def git(self, *arguments):
        return subprocess.run(["git", "-C", self.repo, *arguments], check=True, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True).stdout.strip()

    def commit(self, figures, message, project=None):
        with open(os.path.join(self.repo, "figures.json"), "w") as f:
            json.dump(figures, f)
        if project:
            with open(os.path.join(self.repo, "CMakeLists.txt"), "w") as f:
                f.write(project)
        self.git("add", "-A")
        self.git("commit", "-q", "-m", message)
        return self.git("rev-parse", "HEAD")

    def compare(self, *arguments, defaults=False):
        """The script's run with arguments; but for the test of its defaults, in two rounds of five
        repetitions (ten samples a side, enough for the rank test), to be quick."""
        if not defaults:
            arguments = ("-r", "2", "-n", "5") + arguments
        env = dict(os.environ)
        for variable in ("ZK_STAND_IN_SPEC", "ZK_BENCH_SLOWER"):
            env.pop(variable, None)
        done = subprocess.run([SIDE_BY_SIDE, "-w", self.work, "-j", "2", *arguments], cwd=self.repo,
                              env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
        return done.returncode, done.stdout

    def verdict(self, output, benchmark):
        lines = [line for line in output.splitlines() if line.startswith(benchmark + "/")]
        self.assertEqual(len(lines), 1, output)
        return lines[0].split()[1]

    def test_the_same_build_beside_itself_is_unchanged_each_commit_built_beside_its_sources(self):
        status, output = self.compare(self.base, self.base, defaults=True)
        self.assertEqual(status, 0, output)
        # By default the open alone, in three rounds of four repetitions.
        self.assertEqual(self.verdict(output, "BM_OpenActivity"), "unchanged")
        self.assertNotIn("BM_SaveActivity", output)
        self.assertIn("3 rounds of 4 repetitions (12 samples a side)", output)
        tree = os.path.join(self.work, self.base[:10])
        self.assertTrue(os.path.isfile(os.path.join(tree, "CMakeLists.txt")), os.listdir(self.work))
        self.assertTrue(os.access(os.path.join(tree, "build", "bench_activity_io"), os.X_OK))

    def test_a_planted_slower_open_is_slower_and_fails(self):
        status, output = self.compare("-e", "ZK_BENCH_SLOWER=BM_OpenActivity:25", self.base, self.base, "--",
                                      "--benchmark_filter=^BM_(OpenActivity|SaveActivity)/")
        self.assertEqual(status, 1, output)
        self.assertEqual(self.verdict(output, "BM_OpenActivity"), "SLOWER")
        self.assertEqual(self.verdict(output, "BM_SaveActivity"), "unchanged")
        self.assertIn("1 benchmark slower", output)

    def test_a_commit_whose_open_is_slower_fails_and_one_whose_open_is_faster_passes(self):
        slower = self.commit(self.figures(open_ms=260.0, open_ratio=2.6), "a slower open")
        status, output = self.compare(self.base, slower)
        self.assertEqual(status, 1, output)
        self.assertEqual(self.verdict(output, "BM_OpenActivity"), "SLOWER")
        faster = self.commit(self.figures(open_ms=150.0, open_ratio=1.5), "a faster open")
        status, output = self.compare(self.base, faster)
        self.assertEqual(status, 0, output)
        self.assertEqual(self.verdict(output, "BM_OpenActivity"), "faster")

    def test_a_benchmark_whose_iterations_changed_is_paired_by_its_name_without_them(self):
        both = ("--", "--benchmark_filter=^BM_(OpenActivity|SaveActivity)/")
        more = self.commit(self.figures(save_iterations=8), "the save iterated eight times")
        status, output = self.compare(self.base, more, *both)
        self.assertEqual(status, 0, output)
        self.assertEqual(self.verdict(output, "BM_SaveActivity"), "unchanged")
        self.assertIn("iterations 5 -> 8", output)
        self.assertNotIn("only in", output)
        slower = self.commit(self.figures(save_ms=5200.0, save_ratio=1.43, save_iterations=8),
                             "a slower save, iterated eight times")
        status, output = self.compare(self.base, slower, *both)
        self.assertEqual(status, 1, output)
        self.assertEqual(self.verdict(output, "BM_SaveActivity"), "SLOWER")
        self.assertEqual(self.verdict(output, "BM_OpenActivity"), "unchanged")
        self.assertNotIn("only in", output)

    def test_a_benchmark_that_ran_for_a_time_and_now_for_a_count_is_paired_by_its_name(self):
        both = ("--", "--benchmark_filter=^BM_(OpenActivity|SaveActivity)/")
        timed = self.commit(self.figures(save_length="min_time:1.000"), "the save ran for a second")
        counted = self.commit(self.figures(save_iterations=8), "the save iterated eight times")
        status, output = self.compare(timed, counted, *both)
        self.assertEqual(status, 0, output)
        self.assertEqual(self.verdict(output, "BM_SaveActivity"), "unchanged")
        self.assertIn("iterations - -> 8; min_time 1.000 -> -", output)
        self.assertNotIn("only in", output)
        # The figure the ratio step judges is shown beside the one judged here.
        save = next(line for line in output.splitlines() if line.startswith("BM_SaveActivity/"))
        self.assertIn("cpu_ratio", save)

    def test_a_ratio_that_moved_while_the_time_stood_is_unchanged(self):
        # Its baseline ran faster: the ratio grew, the program did not slow.
        moved = self.commit(self.figures(open_ratio=2.6), "the baseline ran faster")
        status, output = self.compare(self.base, moved)
        self.assertEqual(status, 0, output)
        self.assertEqual(self.verdict(output, "BM_OpenActivity"), "unchanged")

    def test_a_commit_that_does_not_build_stops_it_before_anything_runs(self):
        broken = self.commit(self.figures(), "does not build", project=self.BROKEN)
        status, output = self.compare(self.base, broken)
        self.assertEqual(status, 3, output)
        self.assertIn("the build of %s failed: nothing was compared" % broken, output)
        self.assertFalse(os.path.exists(os.path.join(self.work, self.base[:10], "build", "figures.json.runs")),
                         "the base's program ran")
        runs = os.path.join(self.work, "runs")
        self.assertEqual([name for name in os.listdir(runs) if name.endswith(".json")], [], "a program ran")

    def test_a_benchmark_that_reports_an_error_stops_it(self):
        failing = self.commit(self.figures(error="the activity did not open"), "an open that fails")
        status, output = self.compare(self.base, failing)
        self.assertEqual(status, 3, output)
        self.assertIn("the activity did not open", output)

    def test_a_wrong_call_is_refused(self):
        status, output = self.compare(self.base)
        self.assertEqual(status, 2, output)
        status, output = self.compare("-r", "0", self.base, self.base, defaults=True)
        self.assertEqual(status, 2, output)


if __name__ == "__main__":
    unittest.main()
