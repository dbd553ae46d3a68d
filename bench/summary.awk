# summary.awk RESULTS: the summary tables of `make bench`, in Markdown, from
# the lines of record that bench/run_bench.sh collects.
function parse(   i, kv) {
  delete f
  for (i = 1; i <= NF; i++)
    if (index($i, "=") > 0) {
      split($i, kv, "=")
      f[kv[1]] = substr($i, length(kv[1]) + 2)
    }
}
function ms(s) { return sprintf(s * 1e3 >= 100 ? "%.0f" : (s * 1e3 >= 10 ? "%.1f" : (s * 1e3 >= 1 ? "%.2f" : "%.3f")), s * 1e3) }
function span(who, dir, b) { return ms(med[who, dir, b]) " (" ms(lo[who, dir, b]) "–" ms(hi[who, dir, b]) ")" }
function mib(kb) { return sprintf("%.1f", kb / 1024) }
function pps(x) { return sprintf("%.1f M", x / 1e6) }
# The keys of src, as numbers, into dst[1..n] in increasing order; returns n.
function sorted_keys(src, dst,   n, k, i, j, t) {
  n = 0
  for (k in src) dst[++n] = k + 0
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (dst[j] < dst[i]) { t = dst[i]; dst[i] = dst[j]; dst[j] = t }
  return n
}

$1 == "machine" { machine = $0; sub(/^machine /, "", machine) }
($1 == "ours" || $1 == "peer") && ($2 == "forward" || $2 == "inverse") {
  parse(); b = f["B"] + 0; bs[b] = 1
  med[$1, $2, b] = f["median"]; lo[$1, $2, b] = f["min"]; hi[$1, $2, b] = f["max"]; reps[$1, $2, b] = f["reps"]
}
$1 == "peer" && $2 == "roundtrip" { parse(); roundtrip[f["B"] + 0] = f["relerr"]; peer_threads[f["B"] + 0] = f["threads"] }
$2 == "memory" { parse(); mem[$1, $3, f["B"] + 0] = f["extra_kb"] }
$1 == "breakdown" {
  parse(); b = f["B"] + 0
  call[$2, b] = f["call_ms"]; fftw[$2, b] = f["fftw_pct"]; arith[$2, b] = f["arith_pct"]
  outside[$2, b] = f["outside_pct"]; layout[$2, b] = f["layout_pct"]; plans[$2, b] = f["table_plans_pct"]
  agree[$2, b] = f["agreement"]
}
$1 == "threads" { parse(); nthr++; thr[nthr] = $2; thr_f[nthr] = f["fftw_threads"]; thr_n[nthr] = f["threads"]; thr_new[nthr] = f["new"]; thr_busy[nthr] = f["busy_others"]; thr_ms[nthr] = f["others_ms"] }
/^tables / { parse(); ntab++; tab_b[ntab] = f["B"]; tab_c[ntab] = f["core_ms"]; tab_o[ntab] = f["one_plan_ms"]; tab_n[ntab] = f["no_copies_ms"]; tab_p[ntab] = f["plan_us"]; tab_same[ntab] = f["identical"] }
/^wavelet / { nw++; w[nw] = $2; parse(); w_mod[$2] = f["module_pps"]; w_oct[$2] = f["octave_pps"]; w_ratio[$2] = f["ratio"]; w_err[$2] = f["maxrelerr"]; if ($0 ~ /not-built/) w_missing[$2] = 1 }
/^kernel /{ parse(); k_pps[$2] = f["pps"] }
$1 == "fast_peers" { in_peers = 1 }
in_peers && $1 == "fast" && $2 == "time" {
  parse(); b = f["B"] + 0; t = f["threads"] + 0; key = f["kind"] "," f["dir"]; ppb[t, b] = 1; ppt[t] = 1
  if (!((t, b, key) in pq) || f["ours"] + 0 < pq[t, b, key]) pq[t, b, key] = f["ours"] + 0
  next
}
in_peers && ($1 == "peer=shtns" || $1 == "peer=ducc0") && ($2 == "job=real" || $2 == "job=complex") {
  parse(); who = substr($1, 6); b = f["B"] + 0; t = f["threads"] + 0; has_peer[who] = 1
  if (!((who, t, b, f["job"] ",analysis") in pp) || f["ana_med"] + 0 < pp[who, t, b, f["job"] ",analysis"])
    pp[who, t, b, f["job"] ",analysis"] = f["ana_med"] + 0
  if (!((who, t, b, f["job"] ",synthesis") in pp) || f["syn_med"] + 0 < pp[who, t, b, f["job"] ",synthesis"])
    pp[who, t, b, f["job"] ",synthesis"] = f["syn_med"] + 0
  next
}
$1 == "fast" && $2 == "time" {
  parse(); b = f["B"] + 0; t = f["threads"] + 0; key = f["kind"] "," f["dir"]
  if (t == 1 && !((b, key) in fo)) { fbs[b] = 1; fo[b, key] = f["ours"]; fp[b, key] = f["peer"] }
  ft[t] = 1; fto[b, t, key] = f["ours"]; ftp[b, t, key] = f["peer"]; fthr_b = b
}
$1 == "fast" && $2 == "roundtrip" { parse(); if (f["threads"] == 1) { frt_o[f["B"] + 0] = f["ours"]; frt_p[f["B"] + 0] = f["peer"] } }
$1 == "fast" && $2 == "small" { parse(); fsmall_b = f["B"]; fsmall_a = f["analysis_us"]; fsmall_s = f["synthesis_us"] }
$1 == "fast" && $2 == "memory" { parse(); fmb[f["B"] + 0] = 1; fmem[f["B"] + 0, f["dir"] "," f["kind"]] = f["extra_kb"] }
$1 == "fast" && $2 == "harmonics" { parse(); fh[f["B"] + 0] = f["worst"]; fhs[f["B"] + 0] = f["synthesis"]; fhp[f["B"] + 0] = f["peer_synthesis"] }
$1 == "fast" && $2 == "load" { parse(); if ("before" in f) fload_b = f["before"]; if ("after" in f) fload_a = f["after"] }
$1 == "peer=ducc0" && $2 == "job=rotate" {
  parse(); b = f["B"] + 0; t = f["threads"] + 0; rpb[b] = 1; rpt[t] = 1
  if (!((b, t) in rd) || f["med"] + 0 < rd[b, t]) rd[b, t] = f["med"] + 0
}
$1 == "rotation_peer" {
  parse(); b = f["B"] + 0; t = f["threads"] + 0; rpb[b] = 1; rpt[t] = 1; rset = f["set"]
  if (!((b, t) in rr) || f["real_med"] + 0 < rr[b, t]) rr[b, t] = f["real_med"] + 0
  if (!((b, t) in rf) || f["full_med"] + 0 < rf[b, t]) rf[b, t] = f["full_med"] + 0
  rrel[b, t] = f["ducc_rel"]
}

END {
  n = 0
  for (b in bs) order[++n] = b + 0
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (order[j] < order[i]) { t = order[i]; order[i] = order[j]; order[j] = t }

  printf "Machine: %s.\n\n", machine
  print "#### Transform times, ms: median (min–max) of the repetitions; ratio = ours / libsharp"
  print ""
  print "| B | ylmforward | libsharp | ratio | ylminverse | libsharp | ratio | repetitions (ours, libsharp) |"
  print "|---:|---:|---:|---:|---:|---:|---:|---:|"
  for (i = 1; i <= n; i++) {
    b = order[i]
    printf "| %d | %s | %s | %.0f | %s | %s | %.0f | %d, %d |\n", b,
      span("ours", "forward", b), span("peer", "forward", b), med["ours", "forward", b] / med["peer", "forward", b],
      span("ours", "inverse", b), span("peer", "inverse", b), med["ours", "inverse", b] / med["peer", "inverse", b],
      reps["ours", "forward", b], reps["peer", "forward", b]
  }
  print ""
  print "#### Peak memory a call adds (MiB, result included) and checks"
  print ""
  print "| B | ylmforward | libsharp | ylminverse | libsharp | libsharp round trip | ours vs libsharp, forward / inverse | libsharp threads |"
  print "|---:|---:|---:|---:|---:|---:|---:|---:|"
  for (i = 1; i <= n; i++) {
    b = order[i]
    printf "| %d | %s | %s | %s | %s | %s | %s / %s | %s |\n", b,
      mib(mem["ours", "forward", b]), mib(mem["peer", "forward", b]),
      mib(mem["ours", "inverse", b]), mib(mem["peer", "inverse", b]),
      roundtrip[b], agree["forward", b], agree["inverse", b], peer_threads[b]
  }
  print ""
  print "#### Where a call goes: shares of one call (substitute host, same code)"
  print ""
  print "| B | transform | call, ms | FFTW | prescribed arithmetic | outside both | of which table plans | of which DFT layout | target ≤ 20% (B ≥ 128) |"
  print "|---:|---|---:|---:|---:|---:|---:|---:|---|"
  for (i = 1; i <= n; i++) {
    b = order[i]
    for (d = 1; d <= 2; d++) {
      dir = d == 1 ? "forward" : "inverse"
      verdict = b < 128 ? "—" : (outside[dir, b] + 0 <= 20 ? "met" : "not met")
      printf "| %d | %s | %.1f | %.1f%% | %.1f%% | %.1f%% | %.1f%% | %.1f%% | %s |\n", b, dir,
        call[dir, b], fftw[dir, b], arith[dir, b], outside[dir, b], plans[dir, b], layout[dir, b], verdict
    }
  }
  if (ntab > 0) {
    print ""
    print "#### Tables of one call (orders 0..B-1 and 1..B-1), ms"
    print ""
    print "| B | as built | one plan per call | and no vector copies | one plan made and destroyed, µs | 2B-2 of them, ms | tables identical |"
    print "|---:|---:|---:|---:|---:|---:|---|"
    for (i = 1; i <= ntab; i++)
      printf "| %d | %.1f | %.1f | %.1f | %.1f | %.1f | %s |\n", tab_b[i], tab_c[i], tab_o[i], tab_n[i],
        tab_p[i], tab_p[i] * (2 * tab_b[i] - 2) / 1e3, tab_same[i]
  }
  if (nthr > 0) {
    print ""
    print "#### Single thread check"
    print ""
    print "| call | FFTW threads before/after | threads in process | new threads | other threads busy > 1 ms (their CPU ms) |"
    print "|---|---|---:|---:|---:|"
    for (i = 1; i <= nthr; i++)
      printf "| %s | %s | %s | %s | %s (%s) |\n", thr[i], thr_f[i], thr_n[i], thr_new[i], thr_busy[i], thr_ms[i]
  }
  nf = sorted_keys(fbs, forder)
  if (nf > 0) {
    split("complex,analysis complex,synthesis real,analysis real,synthesis", fk, " ")
    print ""
    print "#### Fast transforms against libsharp, one thread: ms, median; ratio = ours / libsharp"
    print ""
    print "| B | complex analysis | libsharp | ratio | complex synthesis | libsharp | ratio | real analysis | libsharp | ratio | real synthesis | libsharp | ratio |"
    print "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= nf; i++) {
      b = forder[i]; line = "| " b
      for (j = 1; j <= 4; j++) line = line sprintf(" | %s | %s | %.2f", ms(fo[b, fk[j]]), ms(fp[b, fk[j]]), fo[b, fk[j]] / fp[b, fk[j]])
      print line " |"
    }
    print ""
    print "#### Round trip analysis(synthesis(C)), worst error / largest coefficient, same C"
    print ""
    print "| B | ours | libsharp |"
    print "|---:|---:|---:|"
    for (i = 1; i <= nf; i++) printf "| %d | %s | %s |\n", forder[i], frt_o[forder[i]], frt_p[forder[i]]
    if (fsmall_b != "") printf "\nPer call at B = %s (complex, back to back): analysis %s µs, synthesis %s µs.\n", fsmall_b, fsmall_a, fsmall_s
    nt = sorted_keys(ft, torder)
    b = fthr_b
    print ""
    printf "#### Fast transforms on threads at B = %d (libsharp with the same OMP_NUM_THREADS; load average %s before, %s after): ms (speed-up over one thread)\n", b, fload_b, fload_a
    print ""
    print "| threads | complex analysis | libsharp | complex synthesis | libsharp | real analysis | libsharp | real synthesis | libsharp |"
    print "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= nt; i++) {
      t = torder[i]; line = "| " t
      for (j = 1; j <= 4; j++)
        line = line sprintf(" | %s (%.1fx) | %s (%.1fx)", ms(fto[b, t, fk[j]]), fto[b, 1, fk[j]] / fto[b, t, fk[j]],
                            ms(ftp[b, t, fk[j]]), ftp[b, 1, fk[j]] / ftp[b, t, fk[j]])
      print line " |"
    }
    nm = sorted_keys(fmb, morder)
    if (nm > 0) {
      print ""
      print "#### Fast transforms: peak memory one call adds beyond its argument and result (MiB, one thread)"
      print ""
      print "| B | complex analysis | complex synthesis | real analysis | real synthesis | libsharp forward | libsharp inverse |"
      print "|---:|---:|---:|---:|---:|---:|---:|"
      for (i = 1; i <= nm; i++) {
        m = morder[i]
        printf "| %d | %s | %s | %s | %s | %s | %s |\n", m, mib(fmem[m, "analysis,complex"]), mib(fmem[m, "synthesis,complex"]),
          mib(fmem[m, "analysis,real"]), mib(fmem[m, "synthesis,real"]), mib(mem["peer", "forward", m]), mib(mem["peer", "inverse", m])
      }
    }
    nh = sorted_keys(fh, horder)
    if (nh > 0) {
      print ""
      print "#### Single harmonics against the long-double reference: analysis (worst coefficient error) and synthesis (worst sample error / largest sample)"
      print ""
      print "| B | analysis | synthesis | libsharp's synthesis |"
      print "|---:|---:|---:|---:|"
      for (i = 1; i <= nh; i++) printf "| %d | %s | %s | %s |\n", horder[i], fh[horder[i]], fhs[horder[i]], fhp[horder[i]]
    }
  }
  nrb = sorted_keys(rpb, rbo); nrt = sorted_keys(rpt, rto)
  if (nrb > 0) {
    print ""
    printf "#### Rotations against ducc0's rotate_alm (a real function's coefficients, pinned, alternating; ylm_rotate's engine on %s): ms, best median of the rounds; ratio = ours / ducc0\n", rset
    print ""
    print "| B | threads | ducc0 | real form | ratio (target ≤ 1) | full complex set | ratio (target ≤ 2) | agreement with ducc0 |"
    print "|---:|---:|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= nrb; i++) for (j = 1; j <= nrt; j++) {
      b = rbo[i]; t = rto[j]
      if (!((b, t) in rd) || !((b, t) in rr)) continue
      printf "| %d | %d | %s | %s | %.2f | %s | %.2f | %s |\n", b, t, ms(rd[b, t]), ms(rr[b, t]), rr[b, t] / rd[b, t],
        ms(rf[b, t]), rf[b, t] / rd[b, t], rrel[b, t]
    }
  }
  if (nw > 0) {
    print ""
    print "#### Wavelets on 10^6 points: points per second"
    print ""
    print "| module | module, from Octave | vectorised Octave | ratio (target ≥ 5) | evaluate alone, no host | agreement |"
    print "|---|---:|---:|---:|---:|---:|"
    for (i = 1; i <= nw; i++) {
      m = w[i]
      if (m in w_missing) { printf "| %s | not built | | | | |\n", m; continue }
      printf "| %s | %s | %s | %.2f %s | %s | %s |\n", m, pps(w_mod[m]), pps(w_oct[m]), w_ratio[m],
        (w_ratio[m] >= 5 ? "met" : "not met"), pps(k_pps[m]), w_err[m]
    }
  }
}

# The grids users hold against the 2B x 2B grid (bench/grid_transforms.cpp).
$1 == "grids" { parse(); ng++; g_job[ng] = f["job"]; g_b[ng] = f["B"]; g_dir[ng] = f["direction"]; g_ms[ng] = f["grid_ms"]; g_sq[ng] = f["square_ms"]; g_ratio[ng] = f["ratio"] }
# libsharp's own ratio on the same pair of grids (sharp_peer grids).
$1 == "peer" && $2 == "grids" { parse(); sg_ratio[f["job"], f["direction"]] = f["ratio"] }
# The same from Octave (bench/octave/bench_grids.m).
$1 == "octave" && $2 == "grids" { parse(); og_ratio[f["job"], f["direction"]] = f["ratio"] }
END {
  if (ng > 0) {
    print ""
    print "#### The grids users hold against the 2B x 2B grid of the same B (real maps, one thread): ms, median; ratio = grid / 2B x 2B"
    print ""
    print "| grid | B | direction | grid | 2B x 2B | ratio (target) | from Octave | libsharp's ratio |"
    print "|---|---:|---|---:|---:|---:|---:|---:|"
    for (i = 1; i <= ng; i++) {
      target = g_job[i] ~ /^gauss/ ? "≤ 0.6" : "≤ 1.2"
      peer = ((g_job[i], g_dir[i]) in sg_ratio) ? sg_ratio[g_job[i], g_dir[i]] : "–"
      oct = ((g_job[i], g_dir[i]) in og_ratio) ? og_ratio[g_job[i], g_dir[i]] : "–"
      printf "| %s | %d | %s | %s | %s | %.2f (%s) | %s | %s |\n", g_job[i], g_b[i], g_dir[i], g_ms[i], g_sq[i], g_ratio[i], target, oct, peer
    }
  }
}
# The wavelets' coefficients for one scale against one analysis of the same
# B, from Octave (bench/octave/bench_coefficients.m).
$1 == "octave" && $2 == "coefficients" {
  parse(); nc++
  c_name[nc] = f["name"]; c_a[nc] = f["a"]; c_b[nc] = f["B"]; c_lost[nc] = f["lost"]
  c_s[nc] = f["coefficients_s"]; c_an[nc] = f["analysis_s"]; c_ratio[nc] = f["ratio"]
}
END {
  if (nc > 0) {
    print ""
    print "#### wav_coefficients for one scale against one ylm_analysis of the same B (from Octave, one thread): s, median; target ≤ 2 where lost < 1e-10"
    print ""
    print "| wavelet | a | B | lost | wav_coefficients | ylm_analysis | ratio |"
    print "|---|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= nc; i++)
      printf "| %s | %s | %d | %s | %s | %s | %s%s |\n", c_name[i], c_a[i], c_b[i], c_lost[i], c_s[i], c_an[i], c_ratio[i],
             (c_lost[i] + 0 < 1e-10 ? "" : " (no target)")
  }
}
# Spin-weighted transforms (bench/spin_transforms time): ratios to the
# complex spin-0 transform and to libsharp's spin transform, same process.
function after(text, key,   i, rest) {
  i = index(text, key)
  if (i == 0) return "–"
  rest = substr(text, i + length(key))
  sub(/^ +/, "", rest)
  sub(/[ ,;()].*$/, "", rest)
  return rest
}
$1 == "spin" && $5 ~ /^(synthesis|analysis)$/ {
  parse(); nsp++; sp_b[nsp] = f["B"]; sp_s[nsp] = f["s"]; sp_t[nsp] = f["threads"]; sp_dir[nsp] = $5
  sp_ours[nsp] = after($0, "seconds: ours"); sp_r0[nsp] = after($0, "ours/spin0"); sp_rs[nsp] = after($0, "ours/sharp")
}
$1 == "directional" && index($0, "spin =") > 0 { parse(); ndi++; di_b[ndi] = f["B"]; di_ng[ndi] = f["Ng"]; di_t[ndi] = f["threads"]; di_r[ndi] = after($0, "spin =") }
END {
  if (nsp > 0) {
    print ""
    print "#### Spin-weighted transforms of a complex map: s, median; ratios to the complex spin-0 transform (target ≤ 1.5) and to libsharp's spin transform (target ≤ 1)"
    print ""
    print "| B | s | threads | job | ours | / spin 0 | / libsharp |"
    print "|---:|---:|---:|---|---:|---:|---:|"
    for (i = 1; i <= nsp; i++)
      printf "| %d | %d | %d | %s | %s | %s | %s |\n", sp_b[i], sp_s[i], sp_t[i], sp_dir[i], sp_ours[i], sp_r0[i], sp_rs[i]
  }
  if (ndi > 0) {
    print ""
    print "#### The directional wavelet transform on spin syntheses, one scale: time in complex syntheses of the same B (target ≤ 2 Ng)"
    print ""
    print "| B | Ng | threads | syntheses |"
    print "|---:|---:|---:|---:|"
    for (i = 1; i <= ndi; i++) printf "| %d | %d | %d | %s |\n", di_b[i], di_ng[i], di_t[i], di_r[i]
  }
}
# The fast transforms from Octave against the engine alone, same run
# (bench/octave/bench_gateways.m beside fast_transforms time).
$1 == "engine" && $2 == "time" {
  parse(); eg[f["B"] + 0, f["threads"] + 0, f["kind"] "," f["dir"]] = f["ours"] * 1e3
}
$1 == "octave" && $2 == "host" {
  parse(); hostms[f["B"] + 0, f["threads"] + 0, f["kind"] "," f["dir"]] = f["ms"] + 0
}
$1 == "octave" && $2 == "gateway" {
  parse(); ngw++; gw_b[ngw] = f["B"] + 0; gw_t[ngw] = f["threads"] + 0; gw_k[ngw] = f["kind"] "," f["dir"]; gw_ms[ngw] = f["ms"] + 0
  gw_e[ngw] = ((gw_b[ngw], gw_t[ngw], gw_k[ngw]) in eg) ? eg[gw_b[ngw], gw_t[ngw], gw_k[ngw]] : 0
}
END {
  if (ngw > 0) {
    print ""
    print "#### The fast transforms from Octave against the engine alone (same run): ms, median; ratio = Octave / engine; host = what Octave alone charges for a result of that size (bench_host_return)"
    print ""
    print "| B | threads | job | engine | from Octave | ratio | host |"
    print "|---:|---:|---|---:|---:|---:|---:|"
    for (i = 1; i <= ngw; i++) {
      split(gw_k[i], kd, ",")
      hk = (gw_b[i] SUBSEP gw_t[i] SUBSEP gw_k[i])
      printf "| %d | %d | %s %s | %s | %.1f | %s | %s |\n", gw_b[i], gw_t[i], kd[1], kd[2], (gw_e[i] > 0 ? sprintf("%.1f", gw_e[i]) : "–"), gw_ms[i],
             (gw_e[i] > 0 ? sprintf("%.2f", gw_ms[i] / gw_e[i]) : "–"), ((hk in hostms) ? sprintf("%.1f", hostms[hk]) : "–")
    }
  }
}
# The fast transforms against SHTns and ducc0 (when make bench had their
# sources): ms, the smaller median of two alternating rounds; ratio = ours /
# peer.
END {
  if (("shtns" in has_peer) || ("ducc0" in has_peer)) {
    njobs = split("real,analysis real,synthesis complex,analysis complex,synthesis", jobs, " ")
    nt = sorted_keys(ppt, tlist)
    for (ti = 1; ti <= nt; ti++) {
      t = tlist[ti]
      delete bl
      for (k in ppb) { split(k, kk, SUBSEP); if (kk[1] + 0 == t) bl[kk[2] + 0] = 1 }
      nb = sorted_keys(bl, blist)
      print ""
      printf "#### Fast transforms against SHTns and ducc0, %d thread%s pinned: ms (smaller median of two alternating rounds); ratio = ours / peer\n", t, (t > 1 ? "s" : "")
      print ""
      head = "| B |"; rule = "|---:|"
      for (j = 1; j <= njobs; j++) {
        head = head " " jobs[j] " | SHTns | ratio | ducc0 | ratio |"; rule = rule "---:|---:|---:|---:|---:|"
      }
      print head; print rule
      for (bi = 1; bi <= nb; bi++) {
        b = blist[bi]; line = "| " b " |"
        for (j = 1; j <= njobs; j++) {
          o = pq[t, b, jobs[j]]
          line = line " " ms(o) " |"
          for (pw = 1; pw <= 2; pw++) {
            who = pw == 1 ? "shtns" : "ducc0"
            p = pp[who, t, b, jobs[j]]
            line = line ((p > 0) ? (" " ms(p) " | " sprintf("%.2f", o / p) " |") : " – | – |")
          }
        }
        print line
      }
    }
  }
}
