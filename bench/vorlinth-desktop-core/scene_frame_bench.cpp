// Paints every scene kind full screen (1920 x 1080 points) headless, at
// times spread over a minute of scene time, as the program paints it: each
// frame's work, then the toolkit's painting of what the frame changed into
// the window's backing store (the offscreen platform's image, at the
// device's pixels: 3840 x 2160 at scale 2) with the threads it uses. Reports per kind the median and p90
// of the frame's work and of that painting, and the largest part of the
// window a frame painted. Budget: the work's p90 at most 8 ms at scale 1
// and 12 ms at scale 2, the painting's p90 at most 16 ms (a frame of 20 ms
// in all is 50 a second).
//
//   vorlinth-desktop-scene-frame-bench              both scales, each in a process of its own
//   vorlinth-desktop-scene-frame-bench --scale 2    one scale
//   vorlinth-desktop-scene-frame-bench --scale 2 --frames 10   fewer frames per kind
//   vorlinth-desktop-scene-frame-bench --console    the hacker console alone (eight sessions, a full log)
//   SCENE_BENCH_KINDS=3,11,18 vorlinth-desktop-scene-frame-bench   only these kinds
//   SCENE_BENCH_EACH=1 ...   also a line per frame (its scene time), to find the slow moments
//   SCENE_BENCH_AT=45.01 ... every frame at that scene time (the first frame paints, the rest are cached)
//   SCENE_BENCH_SHOTS=/tmp/shots ...   each frame's picture saved there, to compare two builds
//   scene_presents.sh PROGRAM 2 3840x2160 8   the built program's presents a second per kind
//                                             (its screen saver on an X server of its own)
//
// Kinds without a painter yet show their backdrop; the figures of a kind
// change as its scene is built, and each scene's figures are noted here.
//
// Notes (Debug -Og with the sanitizers, a shared machine at load 10 to 18,
// 8 frames per kind, so the p90 of a kind is mostly the machine's noise):
// - backdrop only (kinds 0, 2 to 42): frame median 0.5 to 2 ms at 1x, 0.6
//   to 4 ms at 2x; painted 40 to 60 ms at 1x, 165 to 200 ms at 2x, the cost
//   of any full-screen image in that build. Before the toolkit painted a
//   rectangular gradient mesh as a gradient fill the math backdrop alone
//   took 2.1 to 3.2 s to paint at 1x.
// - rain (kind 1, 96 columns): frame median 16 ms at 1x, 38 ms at 2x in
//   that build; its first frames lay out every column's trail.
// - rain in the RelWithDebInfo build on a quiet machine (load 3.6, 40
//   frames): frame median 12.9 ms, p90 14.7 ms at 1x, over the budget. Its
//   layouts are cached from frame to frame; the time goes to drawing about
//   1,700 glyph runs (one per row of a column, and the heads) through the
//   raster engine: without the heads 7.2 ms, without the trails 5.4 ms.
// - the hacker console (eight sessions with history, 200 log lines), in the
//   RelWithDebInfo build on a machine at load 9 to 15 shared with builds:
//   frame median 5.0 ms, p90 11.7 ms at 1x; median 20.6 to 21.3 ms, p90 24
//   to 28 ms at 2x, over the budget at 2x. Its layouts come from the text
//   cache; the time goes to the raster work of a picture that changes over
//   its whole width every frame (the scan band, the pulsing hub, the dots),
//   in Qt's threads and the kernel's page faults.
// - strokes, fills and meshes (RelWithDebInfo, A/B runs of the painter
//   before and after in the same minutes; frame median / p90 in ms; at 1x
//   two runs of 20 frames per kind at load 7.5 to 8.2, at 2x one run of 12
//   frames at load 7.5 to 8.1). Qt's path filling cost grew with a path's
//   size and length (a long wide polyline: hundreds of ms); the toolkit now
//   covers wide strokes, convex fills and circles itself (one blend per
//   shape), thin strokes and small discs by distance, one-colour meshes 32
//   samples a pixel, and copies small rounded rectangles.
//     kind            1x before -> after          2x before -> after
//     radar           15.6/18.7 -> 5.3/6.7        34.5/44.0 -> 13.7/18.6
//     tunnel          27.8/36.1 -> 2.2/2.9        71.9/100  -> 13.8/15.3
//     collatz         44.3/155  -> 3.2/8.9        303/472   -> 14.7/30.5
//     tesseract       21.1/24.5 -> 2.7/3.1        51.8/57.3 -> 11.1/12.3
//     honeycomb       32.7/39.4 -> 3.9/4.7        70.9/83.6 -> 25.1/29.4
//     ising           9.4/10.7  -> 3.5/3.7        47.4/48.9 -> 26.7/31.5
//     chaos           14.2/17.9 -> 4.4/8.0        58.6/70.6 -> 9.2/15.9
//     rosette         21.5/52.6 -> 6.2/11.2       33.1/84.0 -> 13.5/22.8
//     orbits          2.1/3.1   -> 1.8/2.2        349/559   -> 17.8/30.8
//     caustic         7.7/8.9   -> 3.8/4.4        288/426   -> 34.0/44.1
//     klein           0.9/1.2   -> 0.8/1.2        94.9/102  -> 12.2/13.5
//     star            10.5/14.0 -> 4.0/6.5        110/234   -> 19.2/24.5
//     pi              10.3/11.6 -> 4.0/4.5        22.1/30.7 -> 17.9/18.6
//     spiro           11.6/39.2 -> 6.4/13.7       35.6/87.1 -> 14.5/22.7
//     dragon          5.2/80.8  -> 8.0/68.6       6.4/59.4  -> 14.9/71.0
//     sierpinski      3.7/9.0   -> 4.5/14.5       23.6/47.1 -> 21.5/29.6
//     sunflower       3.5/6.5   -> 5.3/8.8        39.0/62.6 -> 20.4/27.7
//   (sunflower's after: its small discs by distance, a later A/B at load 8
//   to 9.) Within the 1x budget now: every kind but dragon, sierpinski,
//   spiro and rosette (p90 11 to 69), sunflower and collatz at its edge;
//   at 2x most kinds are still over (the thin strokes' rows at twice the
//   pixels), and the rain is unchanged.
// - every kind and the console on an otherwise idle machine (load about 3
//   on 15 cores; RelWithDebInfo; the default frames per kind): at 1x over
//   the budget only dragon (p90 37.0 ms), Koch (15.8), spirograph (11.1),
//   Sierpinski (11.0), rosette (9.3), Collatz (8.2) and sunflower (8.2);
//   the rain 1.5 / 2.0 ms a frame (its drawing is in "painted"). The
//   console with eight sessions: 3.58 / 4.03 ms at 1x, 9.06 / 10.31 ms at
//   2x, within the budget. At 2x (measured while another build started)
//   22 of the 43 kinds are over 12 ms.
// - the slow moments (SCENE_BENCH_EACH=1): the dragon's cross-fade of the
//   13-fold curve into four 9-fold copies (t 18.01 and 45.01: two layers
//   of about 16,000 stroke pieces), its four rounded 9-fold copies (46.51)
//   and its 11- to 13-fold curves (12.01, 15.01); the Koch snowflake at its
//   last step (3,072 segments in one wide stroke, 13.51 and every 15 s).
//   There the union raster's own walk was the time: every sub-row's
//   crossings sorted afresh, every pixel listed as a sub-row reached it.
//   It now keeps the active edges ordered from sub-row to sub-row (an
//   insertion sort over what barely changed) and blends each row's touched
//   range. The pictures are the same to the byte (SCENE_BENCH_SHOTS, all
//   280 frames of the seven kinds below, before and after). RelWithDebInfo,
//   idle machine (load 4 to 5.5), 40 frames per kind, A/B in the same
//   minutes, frame median / p90 ms:
//     kind          1x before -> after          2x before -> after
//     dragon        8.5/36.7  -> 6.2/25.7       17.8/79.4 -> 14.5/53.4
//     koch          2.7/16.0  -> 3.0/11.1       8.8/33.7  -> 10.4/22.4
//     spiro         5.8/12.8  -> 3.8/8.8        12.8/27.0 -> 9.6/16.4
//     sierpinski    5.4/16.1  -> 4.5/9.7        20.1/120  -> 17.0/145
//     rosette       5.9/11.6  -> 4.5/8.0        15.6/25.9 -> 13.4/20.8
//     collatz       2.9/10.5  -> 3.7/11.7       12.2/34.5 -> 12.2/35.0
//     sunflower     4.3/8.9   -> 4.2/7.7        17.1/29.9 -> 15.1/30.0
//   (an earlier pair of runs at 1x: dragon 36.6 -> 21.0, koch 14.1 -> 10.2,
//   sierpinski 12.6 -> 8.0, spiro 11.3 -> 8.5, rosette 9.3 -> 7.1.) Still
//   over at 1x: the dragon's two-layer and rounded frames (about 25 to 40
//   ms the first time each is painted: the cost now is the pieces' edges
//   themselves, about 64,000 of them walked through eight sub-rows per
//   pixel row), Koch's last step, and Collatz (no gain in these runs, not
//   profiled yet) and the spirograph at the edge. Sierpinski's p90 at 2x
//   swings with one or two frames (not profiled yet).
// - the union raster without sorting: each edge's crossing of a sub-row is
//   counted in the cell of the sample it reaches (eight sub-rows side by
//   side), each row swept once with the eight windings, sample by sample
//   only in pixels an edge crosses; a shape of more than 30,000 crossings
//   is walked by up to four threads over interleaved bands of rows. Same
//   samples, same pictures: the dragon's and Koch's 80 frames byte for
//   byte. For the dragon the new walk costs what the old one did (perf of
//   its whole run: the old sort, walk and blend 24 % of all samples, the
//   new counting, sweep and blend 25 %; in its frames the union raster is
//   about 60 %, counting crossings most of it: about 2.3 million in the
//   two-layer frame, 3 million in the rounded 11-fold one); it gains where
//   many long edges cross a row (Koch, spirograph, rosette). Small
//   outlined shapes (a few points within 48 pixels, a stroke wider than a
//   hairline) left Qt's stroker for the own raster, with the pen's miters:
//   the Sierpinski figure's 2,187 outlined triangles cost 160 to 280 ms a
//   frame at 2x in Qt (drawPolygon 85 % of the frame), 26 to 44 ms now.
//   Those shapes' smoothed edges differ from Qt's by a few levels: of the
//   1,720 frames (40 per kind) 88 at 1x and 142 at 2x are not byte for byte
//   the same, in kinds 4, 11, 12, 14, 15, 20, 27 to 29, 33, 35, 42, mean
//   difference of the differing pixels at most 5.6, largest 108 (a few
//   inner corners of the dragon's short pieces at 1x); looked at side by
//   side, nothing shows. A/B (RelWithDebInfo, 40 frames, before and after
//   alternately kind by kind, load 6 to 12 from other builds; frame median
//   / p90 ms, two runs at 1x):
//     kind          1x before           -> after               2x before  -> after (one run)
//     deck          0.4/0.5 0.4/0.6     -> 0.2/0.3 0.5/0.8     0.9/1.1    -> 1.2/2.1
//     rain          2.7/3.6 2.8/3.6     -> 2.5/3.7 2.7/3.6     10.2/11.8  -> 9.7/11.1
//     network       0.6/0.8 0.7/1.0     -> 0.6/0.8 0.8/1.2     1.6/2.2    -> 1.6/2.0
//     radar         4.2/5.7 4.8/5.9     -> 4.3/5.0 4.5/5.5     12.2/15.8  -> 10.0/13.4
//     globe         1.4/1.9 1.5/1.9     -> 1.6/2.7 1.6/2.1     8.0/10.9   -> 7.5/10.2
//     hex           0.4/0.6 0.4/0.7     -> 0.7/3.0 0.5/1.0     0.9/1.2    -> 0.6/1.1
//     code          1.1/1.9 0.9/1.3     -> 1.1/2.8 0.9/1.2     1.3/1.8    -> 1.5/2.2
//     crack         0.9/1.4 1.0/1.4     -> 0.9/1.3 0.9/1.3     3.0/5.4    -> 3.2/7.0
//     scope         5.6/9.3 5.8/8.5     -> 6.1/8.1 6.3/10.3    10.5/21.6  -> 12.1/26.4
//     gauges        0.3/0.6 0.5/1.1     -> 0.5/1.1 0.4/0.7     0.8/1.1    -> 0.7/1.0
//     boot          0.5/0.8 0.5/0.9     -> 0.6/1.0 0.6/0.8     0.9/1.3    -> 0.9/1.3
//     tunnel        3.4/4.3 3.2/3.6     -> 3.2/4.4 3.4/4.4     23.3/28.3  -> 10.8/12.9
//     dragon        5.8/33.7 8.8/28.7   -> 5.5/27.3 6.0/28.5   14.8/54.1  -> 15.2/55.4
//     pendulum      2.0/2.4 2.5/3.3     -> 2.0/2.5 2.2/2.6     9.5/11.9   -> 7.8/10.8
//     sierpinski    5.9/12.3 5.8/16.3   -> 4.5/11.7 4.7/13.1   20.3/157.0 -> 13.7/37.6
//     star          5.3/7.0 5.5/6.8     -> 4.3/5.8 5.1/6.1     24.0/31.8  -> 15.7/26.0
//     orbits        2.6/4.0 2.2/3.4     -> 2.0/3.1 2.4/3.7     18.6/32.7  -> 20.3/41.6
//     galton        3.3/6.0 4.5/6.4     -> 2.7/3.2 4.6/5.9     8.9/10.6   -> 8.1/9.6
//     collatz       4.0/10.6 4.8/12.3   -> 4.3/10.7 4.0/11.9   13.5/35.7  -> 9.8/38.4
//     sunflower     4.9/8.5 4.9/9.3     -> 5.2/9.3 5.4/9.3     16.5/34.8  -> 16.9/34.1
//     tesseract     2.8/3.3 2.8/4.1     -> 2.7/3.1 2.8/3.1     7.9/10.9   -> 6.9/9.7
//     tusi          3.1/4.5 2.9/4.3     -> 3.3/5.1 3.4/4.2     7.4/10.9   -> 6.2/9.8
//     koch          3.0/12.8 3.6/13.0   -> 2.4/10.2 3.1/8.8    11.6/25.4  -> 5.6/13.5
//     slit          2.7/3.8 2.7/4.0     -> 2.9/3.8 2.7/4.1     5.5/6.8    -> 5.3/7.7
//     spiro         4.8/9.4 4.4/9.4     -> 4.2/8.7 4.7/8.4     10.0/17.2  -> 6.0/10.8
//     chaos         5.2/9.1 4.7/12.1    -> 5.0/8.9 6.2/10.1    10.6/19.7  -> 10.5/19.4
//     square-wheel  2.0/4.7 2.1/3.2     -> 2.1/2.8 2.2/3.0     5.7/6.7    -> 4.2/5.7
//     corner        7.8/12.3 9.6/13.8   -> 8.0/12.5 8.8/13.7   16.1/23.3  -> 11.2/13.6
//     ellipse       2.1/4.0 2.6/4.7     -> 2.0/3.4 2.2/3.6     6.2/13.4   -> 5.2/7.7
//     pursuit       1.6/3.3 2.0/3.6     -> 2.0/3.5 1.9/3.6     12.1/22.6  -> 11.8/22.2
//     parabola      2.8/12.1 2.8/7.9    -> 3.2/12.8 3.0/8.4    8.7/20.9   -> 6.5/16.8
//     tautochrone   1.4/1.7 1.7/2.0     -> 1.5/1.8 1.7/2.2     4.4/5.5    -> 4.6/5.3
//     honeycomb     5.5/6.7 5.8/7.3     -> 5.6/6.7 5.9/7.2     26.1/32.5  -> 22.4/26.3
//     caustic       4.7/7.0 5.2/7.4     -> 4.5/5.8 4.6/6.1     23.6/44.7  -> 21.8/36.0
//     pi            4.8/5.6 5.4/6.1     -> 4.4/5.4 4.8/5.4     22.7/27.3  -> 10.7/14.4
//     mobius        1.0/1.3 1.1/1.9     -> 1.1/1.4 1.2/1.9     6.6/8.0    -> 5.9/6.8
//     klein         1.0/1.4 1.4/2.0     -> 1.2/1.5 1.3/1.6     12.9/14.8  -> 11.9/14.9
//     ising         6.2/8.8 6.5/8.4     -> 5.5/6.4 6.1/7.4     19.2/28.9  -> 18.0/30.7
//     black-hole    0.8/0.9 0.8/1.0     -> 0.8/1.2 0.9/1.1     3.8/4.4    -> 3.1/4.0
//     solar         1.9/4.7 1.9/2.7     -> 1.9/2.3 1.9/2.5     6.4/9.1    -> 6.5/8.6
//     rosette       6.9/10.2 6.6/11.0   -> 4.2/7.4 4.5/9.2     11.9/20.2  -> 8.9/12.4
//     alignment     1.4/1.8 1.5/2.0     -> 1.6/2.1 1.5/1.9     5.9/7.4    -> 6.7/7.8
//     myth          2.8/4.2 2.7/4.4     -> 3.3/4.6 3.1/5.4     8.6/13.2   -> 7.0/12.5
//   Over the budget after (the runs' p90 at 1x averaged): at 1x 11 of 43
//   (dragon 27 to 29, Collatz 11 to 12, Sierpinski 12 to 13, Koch 9 to 10,
//   and scope, sunflower, spirograph, chaos, corner, parabola and rosette
//   by 0.5 to 5 ms, most of them over in both builds at this load and
//   within on the idle machine above); at 2x 21 (23 before). What the
//   changes gained shows where the raster was the time: Koch 25 -> 14 and
//   the spirograph 17 -> 11 at 2x, rosette 10 -> 7 to 9 at 1x, Sierpinski
//   157 -> 38 at 2x, the tunnel (its small outlined stars) 28 -> 13 at 2x.
//   The dragon's frames are now the count of its crossings itself (about
//   60 % of the frame); its 48 paths a layer are each too small to share
//   among threads, and handing them over cost more than it saved (tried
//   from 4,000 crossings a shape, with the workers waiting awake between
//   shapes too: no gain). Left: fewer crossings (one outline per run of a
//   stroke instead of overlapping pieces), or all of a frame's own-raster
//   shapes painted by bands of rows at once.
// - a wide stroke as one outline (the left side forward, the right side
//   back, each join in place) instead of a quad per segment and a piece per
//   join: the same winding as the pieces' sum, less the end edges they share,
//   so fewer crossings (the dragon's pieces are short and wide: their end
//   edges were a large share). Pictures: of 516 frames per scale (12 per
//   kind) 6 at 1x and 7 at 2x are not byte for byte the same (dragon and
//   spirograph), each in 1 to 3 pixels by one level. RelWithDebInfo, A/B
//   interleaved (before, after, before, after per kind), 40 frames; frame
//   median / p90 ms:
//     kind          1x (load 8.4 to 10) before -> after      2x (load 6.9 to 7.8) before -> after
//     dragon        5.5/27.3 5.3/25.9 -> 4.0/20.3 4.9/19.8    10.0/46.9 10.7/49.3 -> 8.4/37.7 8.2/33.8
//     koch          2.4/8.0 2.4/7.1   -> 2.9/6.9 2.8/7.4      7.6/16.3 6.8/18.3   -> 7.2/14.7 6.2/11.6
//     spiro         3.2/6.6 3.5/7.3   -> 4.1/6.3 3.4/5.5      9.7/17.7 5.8/13.0   -> 7.5/11.0 8.4/13.0
//     sierpinski    3.2/9.1 3.3/6.0   -> 3.7/15.7 3.1/6.7     17.4/38.4 11.1/28.2 -> 12.5/27.9 11.2/23.8
//     rosette       2.8/4.5 3.3/6.4   -> 3.0/5.3 2.6/4.0      5.3/9.3 6.1/8.6     -> 5.6/10.1 6.8/13.0
//     collatz       3.4/9.5 3.1/10.7  -> 3.0/8.0 3.3/7.8
//     sunflower     4.4/6.9 4.3/9.2   -> 4.6/7.9 4.5/8.3
//     scope         4.1/4.9 4.1/4.7   -> 4.0/4.5 4.2/4.9
//     corner        3.4/4.3 3.9/5.4   -> 3.7/4.7 4.8/6.2
//     galton        2.6/3.2 2.7/3.0   -> 2.2/3.8 2.7/3.7
//     chaos         4.9/8.3 4.4/7.2   -> 4.8/8.2 4.1/8.2
//   Scope, corner, Galton, chaos and sunflower gain nothing (no wide strokes
//   of many segments; at this load they are within the budget at 1x in both
//   builds, the "over" figures of earlier runs were the machine). perf of the
//   dragon's run: its frames are the union raster itself (the crossings'
//   count and the sweep, one lambda of the workers' job, 21 to 25 % of all
//   samples); the page faults and most kernel time belong to the bench's
//   screenshot (a fresh full-screen image each frame), not to the frame.
//   All 43 kinds after, one run each scale (load 6.8 to 7 at 1x, 5.9 to 6.8
//   at 2x, 40 frames): at 1x every kind within 8 ms but the dragon (p90
//   22.3; next Collatz 7.3, sunflower 7.7, chaos 7.0), the console 3.3/4.4;
//   at 2x 16 of 43 over 12 ms: radar 12.3, dragon 35.6, Sierpinski 26.5,
//   star 20.7, orbits 32.5, Collatz 28.4, sunflower 29.5, chaos 16.3,
//   corner 13.0, pursuit 18.8, parabola 15.5, honeycomb 19.3, caustic 28.1,
//   pi 13.9, Klein 14.7, Ising 29.5 (the console 7.4/10.8, within).
// - then the outline turns where a corner's two inner sides cross (when
//   that lies within the nearer half of both segments) instead of running
//   back through the corner point: the same samples in exact arithmetic (the
//   part left out was covered twice), fewer crossings again. Pictures
//   against the build before both changes (12 frames per kind): 95 of 516
//   frames at 1x and 186 of 516 at 2x not byte for byte the same, in at most
//   26 (1x) and 67 (2x) pixels of a frame, each by one sample's share (8
//   levels at most): samples that lie on an edge, moved by float rounding;
//   looked at side by side, nothing shows. A/B, RelWithDebInfo, 40 frames,
//   interleaved, frame median / p90 ms (the machine now at load 9.6 to 11.7):
//     kind          1x before           -> after               2x before -> after
//     dragon        8.8/41.6 9.5/37.1   -> 5.1/27.0 7.2/22.9   15.3/61.5 15.0/60.4 -> 12.6/44.1 12.3/42.4
//     (first outline -> this, 1x: 5.6/26.9 6.1/24.0 -> 5.4/20.0 4.4/19.0)
//     koch          3.7/14.0 3.7/9.6    -> 3.0/10.6 3.4/9.3
//     spiro         5.1/9.8 7.9/14.3    -> 5.1/8.3 5.7/11.5
//     sierpinski    6.7/11.3 6.6/14.5   -> 6.8/22.6 6.4/33.1   (then at load 7, alone:
//                   5.6/13.0 5.5/11.8 -> 6.2/15.6 5.2/12.5; summed frame times
//                   374 and 284 ms before, 264 and 293 after: the same)
//     rosette       6.4/11.9 4.7/9.1    -> 4.8/7.4 5.4/8.2
//     collatz       5.1/19.0 5.9/14.6   -> 5.8/15.2 5.8/14.6
//     sunflower     6.3/11.1 7.6/12.9   -> 6.6/12.0 6.9/11.2
//     chaos         6.9/11.5 6.5/12.8   -> 7.0/12.0 7.7/13.3
//   All 43 kinds with both changes, twice each scale, at load 9.8 to 16 (the
//   machine shared with other builds; the first outline's run above at load
//   6 to 7 is the fairer picture): over at 1x 14 and 15 of 43 (dragon 29.4
//   and 22.6; Collatz 16 to 18, Sierpinski 15 to 20, sunflower 13 to 15,
//   chaos 12 to 14, Galton 10 to 14, corner 11, Ising 10 to 11, Koch 9.3
//   to 9.6, star 9.2, all within at load 7; once each scope 33.8, rain
//   11.9, rosette 9.9, radar 8.1, parabola 15.5, orbits 9.4, spiro 9.0,
//   honeycomb 8.9, caustic 8.7; the console 17.7 and 9.2); at 2x 29 and 28
//   of 43. Left, for the dragon (the one kind over at 1x on a quieter
//   machine): the union raster's own count of crossings (2.3 million in a
//   two-layer frame as pieces, fewer as outlines, not counted again); all of
//   a frame's own-raster shapes painted by bands of rows in one pass would
//   share that work among threads where its 48 small paths a layer cannot.
// - the union raster's shapes queued and painted together: each wide
//   stroke, convex fill and large circle waits until something else is to
//   draw (the platform painter, a thin stroke, a small disc, a layer's end),
//   then the run is painted by stripes of 16 rows, each stripe's shapes in
//   the order drawn, the stripes shared among up to four threads once the
//   run holds 30,000 crossings. A steep edge's eight crossings are added a
//   sample column at a time (a vertical edge's columns worked out once),
//   translucent runs are blended four pixels at a time, and a thin stroke
//   over more than 256 pixels makes its 256 shades once. Pictures: all 516
//   frames per scale (12 per kind) byte for byte the same as the build
//   before, at 1x and at 2x. perf before, the dragon's cross-fade (t 45.01
//   painted 40 times): the union raster on the painting thread alone,
//   counting crossings 38 %, blending 20 %, sweeping 13 % of the paint, for
//   about 960,000 crossings of 42,000 edges in five runs of 48 paths, each
//   path under the threshold for threads. After: the painting thread's share
//   of that paint about half, the rest on the workers. RelWithDebInfo, 40
//   frames, before and after alternately (before, after, before, after, six
//   or seven kinds at a time); frame median / p90 ms; 1x at load 16.8 to
//   19.2 (the machine shared with seven other builds), 2x at load 17.8 to 23
//   for kinds 0 to 17, then 4.1 to 9.5:
//     kind         1x before          -> after              2x before            -> after
//     deck         0.4/4.4 0.3/0.4    -> 0.3/0.5 0.2/0.4    0.6/3.3 0.8/5.6      -> 0.8/3.3 0.8/3.6
//     rain         2.1/9.7 2.1/8.1    -> 1.9/3.8 2.1/7.9    8.0/13.7 8.7/13.2    -> 7.1/11.4 9.4/14.1
//     network      0.5/0.7 0.5/1.6    -> 0.5/1.2 0.6/4.4    1.8/6.7 1.7/6.8      -> 1.6/5.3 1.6/7.4
//     radar        3.3/8.5 3.2/7.4    -> 2.3/6.2 2.5/6.8    11.5/15.2 11.7/16.0  -> 8.0/13.2 7.6/11.4
//     globe        1.1/1.4 0.8/5.8    -> 1.2/5.5 1.0/5.0    8.0/14.0 8.3/12.8    -> 8.6/13.3 8.4/14.9
//     hex          0.5/1.0 0.3/0.5    -> 0.4/0.5 0.4/2.4    0.8/5.5 0.9/6.4      -> 0.8/5.2 0.9/6.3
//     code         0.8/1.0 0.8/1.1    -> 0.8/1.0 0.7/0.9    1.5/6.8 1.3/5.4      -> 1.3/4.6 1.1/1.5
//     crack        0.8/0.9 0.8/0.9    -> 0.8/1.2 0.8/1.0    5.2/10.1 2.5/5.2     -> 4.2/9.9 2.7/4.5
//     scope        4.5/6.6 4.9/11.5   -> 5.2/10.2 4.7/7.5   14.6/21.0 7.3/9.3    -> 13.6/20.4 8.3/10.3
//     gauges       0.4/0.5 0.4/1.0    -> 0.4/1.0 0.3/0.5    0.8/4.9 0.7/0.8      -> 0.9/4.3 0.8/1.0
//     boot         0.5/0.8 0.5/7.2    -> 0.5/0.7 0.4/1.8    0.9/5.0 0.7/1.0      -> 1.0/4.8 0.8/1.0
//     tunnel       3.0/6.5 2.9/3.6    -> 2.5/6.3 3.0/6.8    10.5/15.2 9.2/10.7   -> 7.9/12.3 5.5/6.8
//     dragon       3.8/15.4 4.5/17.3  -> 3.3/12.2 3.8/10.8  9.2/27.4 7.1/27.2    -> 4.8/11.4 4.7/9.6
//     pendulum     1.9/2.0 1.4/1.6    -> 1.8/2.0 1.5/2.0    6.8/8.4 5.6/7.9      -> 5.5/7.7 5.7/7.6
//     sierpinski   4.1/11.7 3.8/11.0  -> 3.4/14.1 3.1/7.3   13.8/25.4 10.6/21.2  -> 9.3/14.4 9.1/13.5
//     star         3.9/5.2 3.4/4.3    -> 4.0/4.4 3.2/4.5    16.2/23.9 11.8/20.0  -> 7.9/18.7 10.3/15.1
//     orbits       2.2/3.1 1.9/4.1    -> 1.8/2.7 1.4/1.9    18.3/37.2 14.8/27.8  -> 13.1/25.0 16.7/29.8
//     galton       3.4/6.7 2.7/3.1    -> 2.7/3.6 2.9/3.4    7.3/8.4 6.5/7.4      -> 6.5/7.5 6.8/8.3
//     collatz      3.3/10.4 4.0/10.2  -> 3.5/9.1 4.0/9.8    8.0/26.5 9.1/28.8    -> 9.2/24.0 9.1/25.2
//     sunflower    4.7/8.6 5.7/9.2    -> 5.6/9.1 5.0/9.4    14.8/26.6 16.2/26.5  -> 14.6/24.4 14.3/26.2
//     tesseract    2.6/2.9 2.7/2.9    -> 2.1/2.7 2.5/2.8    6.6/8.1 8.1/9.8      -> 6.4/7.4 6.8/9.8
//     tusi         2.3/3.6 2.5/3.3    -> 2.5/3.4 2.5/3.4    5.2/7.7 5.9/7.8      -> 3.8/5.4 3.9/5.2
//     koch         2.2/6.3 2.8/8.2    -> 2.7/7.7 2.4/7.4    4.0/8.5 4.8/9.2      -> 3.2/7.9 3.3/7.9
//     slit         1.8/2.5 2.1/3.1    -> 2.0/2.5 2.1/2.6    4.7/5.7 5.2/5.8      -> 4.7/5.2 4.7/5.8
//     spiro        3.5/5.9 3.4/6.3    -> 3.6/6.1 3.5/6.8    6.2/10.2 5.8/8.0     -> 6.3/8.6 6.1/8.8
//     chaos        4.3/9.0 4.4/7.8    -> 4.7/8.6 4.4/8.2    7.8/16.5 8.2/13.8    -> 8.0/15.1 7.8/13.8
//     square-wheel 1.5/1.9 1.5/1.8    -> 1.5/1.9 1.5/1.6    2.8/3.7 2.9/3.7      -> 1.8/2.7 1.8/2.7
//     corner       4.8/8.2 4.2/5.7    -> 4.0/4.9 4.1/5.3    8.7/11.0 8.5/10.5    -> 8.6/10.3 9.7/11.6
//     ellipse      1.6/2.7 1.6/2.7    -> 1.6/2.7 1.6/2.7    3.9/7.0 3.6/5.7      -> 3.7/4.8 3.4/4.8
//     pursuit      1.7/3.0 1.5/2.6    -> 1.6/2.8 1.6/3.1    7.8/17.1 8.6/15.5    -> 8.2/14.3 8.7/14.2
//     parabola     2.0/5.3 2.6/10.7   -> 2.4/6.1 2.9/11.9   4.8/11.6 5.0/11.8    -> 5.7/15.9 5.4/13.1
//     tautochrone  1.4/1.5 1.0/1.4    -> 1.2/1.4 1.2/1.4    2.8/3.2 3.0/4.6      -> 3.1/4.1 2.7/3.4
//     honeycomb    4.5/5.4 3.8/4.7    -> 4.3/4.8 4.5/5.1    13.5/16.6 15.6/18.5  -> 6.1/7.3 6.2/7.7
//     caustic      3.2/4.2 3.0/4.1    -> 3.0/4.1 3.5/4.5    15.0/25.9 15.6/27.8  -> 10.2/23.2 11.1/22.2
//     pi           3.4/3.8 3.5/3.7    -> 3.5/3.7 3.8/4.1    8.0/9.9 7.7/10.1     -> 3.9/4.6 4.2/4.7
//     mobius       1.0/1.1 1.0/1.2    -> 1.0/1.1 1.0/1.1    4.2/5.8 3.9/4.8      -> 4.1/5.2 4.1/5.0
//     klein        1.1/1.2 0.8/1.0    -> 1.0/1.2 0.9/1.2    8.7/11.5 9.2/10.8    -> 8.8/11.7 8.9/10.9
//     ising        4.7/9.3 4.8/5.2    -> 3.9/5.3 3.7/5.8    17.1/23.4 17.4/21.8  -> 16.8/19.1 12.7/18.4
//     black-hole   0.5/0.6 0.7/0.8    -> 0.7/0.8 0.6/3.9    2.5/3.0 2.5/2.9      -> 2.7/3.3 2.6/2.8
//     solar        1.3/1.6 1.5/1.8    -> 1.5/1.7 1.3/1.6    6.4/7.6 5.9/6.4      -> 5.9/8.3 5.7/6.2
//     rosette      3.2/6.2 3.7/5.8    -> 3.5/4.5 3.3/4.3    5.2/9.0 6.0/9.2      -> 5.7/10.2 5.4/8.3
//     alignment    1.2/1.5 1.2/1.4    -> 1.3/1.5 1.1/1.3    4.7/5.5 4.8/7.2      -> 4.8/5.2 4.5/5.1
//     myth         2.7/3.3 2.1/3.1    -> 2.8/5.6 2.7/4.6    5.7/7.0 6.2/7.5      -> 5.2/6.6 5.4/6.9
//   Over the budget (p90 of the two runs averaged) at 1x before 8, after 7
//   (dragon 16.4 -> 11.5, Sierpinski 11.4 -> 10.7, Collatz, sunflower,
//   chaos, parabola and scope by 0.4 to 1.5 ms, each within on a quieter
//   machine); at 2x before 16, after 14 (within now: dragon 27.3 -> 10.5,
//   honeycomb 17.6 -> 7.5, tunnel 13.0 -> 9.6; parabola 11.7 -> 14.5
//   over, the machine's noise: at load 3.3 its 1x p90 went 5.2 -> 4.9;
//   over: rain 12.8, radar 12.3, globe 14.1, scope 15.4, Sierpinski 14.0, star 16.9, orbits
//   27.4, Collatz 24.6, sunflower 25.3, chaos 14.4, pursuit 14.2, parabola
//   14.5, caustic 22.7, Ising 18.8). A later run at load 3.3 to 3.5, 1x,
//   the kinds that were over, alternately as above: dragon 3.4/14.3 3.0/14.8 -> 2.4/6.3
//   2.5/6.8 (within), Sierpinski 7.4 8.4 -> 7.7 7.8, Collatz 7.6 9.2 -> 8.2
//   7.8, sunflower 7.1 6.7 -> 8.6 7.3, chaos 6.7 7.4 -> 6.8 6.6, parabola
//   5.0 5.4 -> 4.5 5.3, scope 5.4 5.3 -> 4.9 5.4 (p90s).
//   Tried and left out: the small rounded rectangles' copies blended by the
//   toolkit instead of Qt's drawImage (Ising's 19,200 cells): no gain with a
//   plain loop, slower with one four pixels at a time (20 -> 30 ms at 2x;
//   Qt's blend uses the wider vector instructions this build does not).
//   What is left at 2x, where profiled (orbits, caustic, Ising): blending at
//   four times the pixels (Ising's cells through Qt, the thin strokes'
//   coverage and blend, Qt's fills); Collatz and sunflower not profiled.
//   All 43 kinds after, one run each scale (40 frames, load 4.7 at the
//   start, 5.5 at the end): at 1x every kind within 8 ms (dragon 2.0/5.9;
//   the highest p90s Collatz 8.0, chaos 7.0, sunflower 6.9, Sierpinski 6.2,
//   Koch 6.1), the console 3.0/3.5; at 2x 11 of 43 over 12 ms: Sierpinski
//   15.6, star 15.7, orbits 31.0, Collatz 26.4, sunflower 24.9, chaos 17.2,
//   pursuit 17.0, parabola 14.4, caustic 26.2, Klein 13.3, Ising 29.3
//   (within: dragon 5.1/10.3, rain 7.8, radar 6.2, globe 8.6, scope 9.2,
//   honeycomb, tunnel; the console 7.0/8.3).
// - the toolkit's own blend for small rounded rectangles' copies and for
//   narrow straight lines on whole pixels (one to sixteen pixels across),
//   in the platform's own rounding and four pixels at a time (SSE2), inside
//   the clip as the platform rounds it. perf at 2x before (RelWithDebInfo,
//   the frame's samples only): Ising's 4,700 cells were Qt's drawImage, 59 %
//   of its frame; the parabolic mirror's eleven vertical rays were Qt's
//   translucent fillRect, which hands a fill of more than 96 rows to its
//   threads in pieces (a 2-pixel-wide ray of 1,800 rows: 28 handovers),
//   about 45 % of that frame with the waking of threads. Pictures: all 516
//   frames per scale (12 per kind) byte for byte the same as before, at 1x
//   and 2x. A plain loop over the copies gained about a quarter (Ising 28
//   -> 22 ms p90 at 2x); four pixels at a time the rest. RelWithDebInfo, 40
//   frames, before and after alternately, load 8.0 to 8.9; frame median /
//   p90 ms:
//     kind         2x before            -> after               1x before          -> after
//     sierpinski   9.5/13.6 8.5/11.3    -> 8.7/12.5 9.2/12.9   2.8/6.7 2.6/5.6    -> 2.6/7.7 2.7/7.6
//     parabola     5.7/13.4 5.0/11.7    -> 4.0/5.5 4.1/5.6     2.0/5.9 1.9/4.4    -> 1.4/1.9 1.4/1.7
//     caustic      11.3/24.6 12.5/25.6  -> 10.1/17.9 11.2/21.9 2.5/3.9 2.7/4.0    -> 2.4/3.0 2.7/3.3
//     klein        9.6/11.0 9.6/11.6    -> 8.3/9.1 8.4/10.5    0.7/0.9 0.8/1.1    -> 0.8/1.3 0.9/1.3
//     ising        16.9/26.9 16.3/24.5  -> 9.1/12.0 9.6/11.9   3.2/3.5 4.5/5.4    -> 3.9/4.6 2.9/4.3
//   (Sierpinski, caustic and Klein draw next to none of either: their
//   differences are the machine's.) Where the rest of those three goes at
//   2x (perf before): caustic's 200 translucent chords and Klein's 38 polylines are thin
//   strokes (covering them by distance 37 and 47 % of the frame, the
//   mask's blend of their levels, one pixel at a time, 30 and 27 %);
//   Sierpinski's 2,187 outlined triangles are the union raster's (48 %:
//   its sweep 33, its blend 22, its crossings 13). Every kind's backdrop,
//   a full-screen fill and gradient, is about 2 to 3 ms of a frame at 2x.
//   All 43 kinds after at 2x, one run (40 frames, load 6.5 to 7.7): over
//   12 ms Sierpinski 14.3, star 16.3, orbits 31.7, Collatz 25.5,
//   sunflower 27.2, chaos 15.3, pursuit 15.0, caustic 24.5, Klein 12.6,
//   Ising 12.4 (a run of Ising alone just after: 8.7/10.5); within the
//   mirror 5.7, the console 8.0/10.0.
//   Then the copies wait, as the union raster's shapes do, until anything
//   else is to draw, and a run of more than 262,144 pixels is blended by up
//   to four threads, each over its own stripes of 32 rows, the copies in
//   the order drawn (Ising's grid: two runs of 3,945 and 449 cells). The
//   pictures again all 516 frames per scale byte for byte the same. A/B as
//   above (load 6.2 to 6.8), frame median / p90 ms at 2x: Ising before
//   21.5/26.3 19.6/25.0, four pixels at a time 11.3/14.1 12.9/14.2, with
//   the threads 6.0/7.3 7.0/8.3 (1x 5.0/5.5 -> 3.2/4.6); the others as
//   before (the mirror 6.1 and 8.2, Sierpinski 12.8 and 15.7, Klein 12.1
//   and 15.4, caustic 24.4 and 25.2, p90). All 43 kinds then at 2x, one run
//   (40 frames, load 6.5 to 5.0): Ising 7.1/7.8 and the mirror 4.8/7.5
//   within; over 12 ms Sierpinski 13.9, caustic 25.0, Klein 12.1, and
//   star 22.5, orbits 39.4, Collatz 30.0, sunflower 29.6, chaos 16.0,
//   pursuit 15.8, with the dragon 15.9 and the tesseract 14.0 over once
//   (9.5 and 8.7 in the run before); the console 8.3/9.6. With the thin
//   strokes, small discs and opaque meshes in the union raster's run (next
//   note) as well, 40 frames at 2x, load 1.4 to 7 (a build of the tests
//   starting): Sierpinski 4.1/11.4, mirror 4.1/6.0, caustic 5.6/7.7, Klein
//   3.9/4.8, Ising 7.8/8.5, all five within; all 43 once: over only the
//   radar 17.0 (5.6 the run before), the dragon 12.6 and Sierpinski 12.3;
//   the console 9.2/11.2.
// - thin strokes, small discs and opaque flat meshes queued into the union
//   raster's run (star, orbits, Collatz, sunflower, chaos and pursuit at
//   2x). perf of those six at 2x before: a frame's own time was the thin
//   strokes' and small discs' coverage mask (each pixel's level stored in a
//   tile, each covered pixel blended alone, all on the painting thread:
//   composite_levels with coverage_over 17 to 27 % and thin_segment 11 to
//   24 % of the frame, cover_small_disc 23 % of the sunflower's), and for
//   chaos the 10,000 triangles of its squares walked one by one into the
//   mesh's mask (for_each_covered 26 %, std::ceil a library call on this
//   build's processor baseline); the rest Qt's full-screen fills. Now a thin
//   stroke's segments and a small disc are level pieces of a shape in the
//   same run as wide strokes and fills: painted by stripes of 16 rows in the
//   order queued, each stripe's rows gathered as a row of levels (the
//   highest of a shape's pieces) and blended four pixels at a time, the
//   stripes shared among the workers once the run is large (a pixel looked
//   at counted as four crossings). A segment's row range stops half a pixel
//   past its edge (the pixels beyond had no level). An opaque flat mesh's
//   colour runs go into the run too, each run bounded by its triangles: the
//   union of a run's triangles covers the samples the mask covered. Small
//   polygons' sample columns are rounded up without std::ceil. Pictures:
//   all 43 kinds, 12 frames each, 1x and 2x (1,032 frames): byte for byte
//   the same as before. RelWithDebInfo, 40 frames, before and after
//   alternately (two rounds), frame median / p90 ms, 2x at load 9.2 to
//   13.6, 1x at load 11.5 to 12.3 (the machine shared with other builds):
//     kind          2x before             -> after                 1x before           -> after
//     star          12.8/22.5 12.4/18.4   -> 6.4/8.0 4.6/5.7       3.7/4.7 3.3/4.2     -> 2.5/4.6 2.3/3.7
//     orbits        15.8/33.4 15.7/28.0   -> 5.7/9.2 4.3/6.8       1.7/3.1 1.7/3.1     -> 1.6/2.2 1.6/2.3
//     collatz       8.4/31.2 9.0/27.5     -> 4.0/11.4 2.7/8.1      3.5/9.7 3.4/9.6     -> 1.4/4.4 1.3/4.5
//     sunflower     15.4/27.8 15.9/30.0   -> 4.8/9.1 4.2/6.9       5.2/8.8 5.9/9.6     -> 2.0/4.5 2.1/3.7
//     chaos         8.4/14.4 8.6/15.2     -> 5.1/7.6 4.4/6.6       4.7/7.0 3.9/8.2     -> 2.8/5.3 3.4/5.6
//     pursuit       9.7/14.8 9.8/16.5     -> 4.5/8.0 4.0/7.4       1.4/2.9 1.5/3.3     -> 1.1/1.7 1.1/1.7
//   (an earlier pair at load 5.8 to 7.4, 2x p90: star 18.8 18.2 -> 7.2 6.7,
//   orbits 29.6 32.1 -> 7.8 8.9, Collatz 25.2 29.9 -> 7.5 9.4, sunflower
//   27.7 24.8 -> 7.4 9.0, pursuit 15.6 15.0 -> 6.6 5.8; chaos before its
//   mesh change 14.2 13.5 -> 13.1 12.8, then 13.4 -> 7.8.) What is left of
//   these frames at 2x is mostly Qt's: the full-screen fills of the theme's
//   ground and the math backdrop's gradient, and the text.
//   All 43 kinds after, one run each scale (40 frames, load 12.1 at the
//   start, 9.6 between the scales, 8.1 at the end): at 1x every kind within
//   8 ms (highest p90s Sierpinski 7.3, dragon 6.7, parabola 5.1, Ising 4.2,
//   Koch 4.1), the console 2.8/3.1; at 2x every kind within 12 ms but Ising
//   (17.6/25.1): star 6.3, orbits 9.2, Collatz 9.1, sunflower 7.6, chaos
//   6.6, pursuit 5.2, and of those over before Sierpinski 10.9, parabola
//   11.4, caustic 8.1, Klein 4.5 (their thin strokes and small discs in the
//   run too), corner 11.5, the console 7.6/9.9.
// - both of the last changes together (the toolkit's own blend of rounded
//   cells and narrow lines, and thin strokes, small discs and opaque meshes
//   in the union raster's run), RelWithDebInfo, 40 frames, on a quiet
//   machine: at 1x (load falling from 8 to 2) every kind within 8 ms, the
//   highest p90s Sierpinski 7.8 and dragon 7.5, the console 4.0/4.4; at 2x
//   (load about 2) every scene kind within 12 ms but the rain (9.0/12.5),
//   the highest p90s dragon 11.8, Sierpinski 9.8, radar 9.4, caustic 9.0,
//   Ising 8.9, the console 8.1/10.1. In the run just before, while the load
//   still fell from 8, sunflower 12.7 and the console 12.9 were over; those
//   at the edge again alone at load 1.5: dragon 10.1, Sierpinski 9.9, Koch
//   8.5, sunflower 7.8, Collatz 7.4, radar 5.2.
// - what a 3840 x 2160 screen at 2x costs (Release, pinned to cores 2 to
//   14, load 9.6 to 11.5 for the bench, 12 falling to 10.4 for the
//   program). The earlier "painted" figures (78 to 149 ms p90 at 2x) were
//   a fresh full-screen screenshot converted to RGBA each frame, which the
//   program never does; the program paints what changed into its backing
//   store. Measured so now: the frame's work is 0.1 to 2.6 ms median (p90
//   at most 3.9, Ising) at 2x; the painting, median / p90 ms (part of the
//   window), and the program's presents a second in the saver (`/s`,
//   Xvfb 3840x2160, QT_SCALE_FACTOR=2, 6 s per kind, scene_presents.sh):
//     kind         painted 2x            presents/s   kind           painted 2x            presents/s
//     deck         2.1/2.6 (25 %)        (no saver)   rain           27.0/39.7 (100 %)     31.0
//     network      3.4/4.5 (100 %)       59.6         radar          12.6/14.6 (89 %)      59.4
//     globe        10.7/13.8 (96 %)      49.7         hex            2.6/3.6 (73 %)        59.4
//     code         3.0/4.4 (46 %)        59.7         crack          6.0/10.1 (44 %)       59.5
//     scope        9.3/12.9 (95 %)       58.8         gauges         2.1/2.9 (94 %)        59.7
//     boot         2.3/3.4 (25 %)        59.7         tunnel         12.6/15.7 (100 %)     52.7
//     dragon       14.4/26.1 (100 %)     58.3         pendulum       11.5/13.7 (100 %)     47.7
//     sierpinski   11.8/22.0 (100 %)     59.7         star           14.1/17.0 (100 %)     59.7
//     orbits       16.2/19.9 (95 %)      59.3         galton         10.0/11.7 (99 %)      58.4
//     collatz      7.0/22.0 (99 %)       2.7 *        sunflower      11.2/18.8 (44 %)      59.6
//     tesseract    9.9/12.5 (95 %)       59.7         tusi           8.2/11.8 (94 %)       59.6
//     koch         9.3/19.2 (94 %)       44.9         slit           14.0/17.1 (71 %)      59.5
//     spiro        11.7/16.3 (99 %)      59.7         chaos          14.0/21.6 (45 %)      59.7
//     square-wheel 4.6/6.7 (72 %)        59.5         corner         16.3/18.1 (90 %)      48.0
//     ellipse      10.4/17.6 (65 %)      55.5         pursuit        10.1/14.5 (47 %)      25.1 *
//     parabola     9.9/15.3 (99 %)       59.6         tautochrone    5.1/6.3 (99 %)        59.5
//     honeycomb    18.9/23.2 (85 %)      23.6         caustic        13.8/18.5 (92 %)      27.9 *
//     pi           11.1/13.1 (97 %)      0.3 *        mobius         6.5/7.7 (43 %)        59.2
//     klein        11.2/13.2 (85 %)      59.3         ising          31.3/41.6 (98 %)      29.7
//     black-hole   5.9/8.5 (98 %)        59.6         solar          20.1/22.4 (100 %)     37.2
//     rosette      9.0/13.4 (46 %)       59.7         alignment      9.3/11.9 (95 %)       59.5
//     myth         16.1/19.8 (99 %)      31.7         console        17.9/25.0 (99 %)      (not in /s)
//   (* the scene's picture changes less often than every frame: the mean
//   frame there was 0.6 to 3.8 ms, so the rate is the scene's, not the
//   painting's.) So the person's 60 a second at 2560 x 1600 holds for most
//   kinds at 3840 x 2160 too; under 50 are those whose full-screen painting
//   passes about 17 ms: rain, pendulum, Koch (its last step), corner,
//   honeycomb, Ising, solar, myth, globe at the edge.
// - tried and left out: the hosts painting every scene as one soft picture
//   at one pixel a point, doubled onto the window (bilinear, four pixels at
//   a time, four threads). At 2x (load 16 to 19, the same build otherwise)
//   every kind got slower: painted median 27 to 43 ms, p90 31 to 80 (deck
//   2.1 -> 35.8, radar 12.6 -> 38.1, Ising 31.3 -> 32.6): the doubling's
//   full pass over 8.3 million pixels (perf: 31 % of the run in the
//   doubling's row loop, bound by its stores) cost more than the quarter
//   of the pixels saved, and a group repainted whole each frame lost the
//   damage of the kinds that change a part of the window (deck, boot, code,
//   crack 25 to 46 %). A second form, the doubling by byte averages
//   (three quarters and a quarter as two rounded halvings, eight pixels in
//   a few instructions), A/B against the straight painting in the same
//   minutes at load 15.7 to 17.5, painted median / p90 ms at 2x, soft ->
//   straight: deck 22.7/31.2 -> 2.3/3.0, rain 26.3/33.7 -> 22.3/26.0, radar
//   21.1/32.4 -> 18.2/28.0, tunnel 21.5/29.9 -> 18.7/28.9, pendulum
//   21.7/25.4 -> 12.6/16.8, Koch 26.2/36.2 -> 10.7/21.3, corner 23.5/27.9
//   -> 17.6/23.1, honeycomb 24.4/31.2 -> 24.8/31.1, Ising 27.2/32.8 ->
//   26.8/33.2, solar 23.9/36.8 -> 21.1/25.1, myth 22.5/32.5 -> 19.3/21.9:
//   no kind gained. perf of the soft deck (a backdrop and a band): the
//   doubling 26 % of the run, bound by loading its rows, and Qt's fills
//   most of the rest: the window's clear is no longer skipped (the first
//   shape is the group, not an opaque rectangle over the window), so a
//   soft frame is a full-screen clear, the half picture and a full-screen
//   doubling, about 20 ms on this machine whatever the scene. The cost of
//   a 2x frame here is its passes over 8.3 million pixels, not what the
//   scene draws. Left: fewer full-screen passes in the kinds over (the
//   math kinds fill the theme's ground and then the opaque gradient over
//   it; rain, Ising, honeycomb, solar and myth not profiled at 2x since).
// - the full-screen passes filled by the toolkit. perf of the program in
//   the saver at 2x (pendulum): Qt's fill of the scene's ground, one
//   opaque rectangle, was 44 % of all samples, a store loop on the painting
//   thread alone (the program's painting of a pendulum frame was 16 to 28
//   ms at load 14 to 17, the bench's 10 ms at the same time). Now an opaque
//   rectangle or top-to-bottom gradient of more than 262,144 pixels on whole
//   pixels is filled on up to four threads (past the caches from a million
//   pixels; a gradient's row colours painted by Qt in a column at the
//   target's rows), and a plain fill that the next shape paints over at
//   once (the math kinds' ground under their gradient, the rain's ground
//   painted twice) is left out. Pictures: all 516 frames at 1x (12 a kind)
//   and 172 at 2x (4 a kind) byte for byte the same as before. Release,
//   before and after alternately, 20 frames, load 22 to 23 (the machine
//   shared with other helpers' builds), painted median / p90 ms at 2x:
//     kind          before                 -> after
//     dragon        13.6/30.4 14.6/26.9    -> 6.9/20.5 9.3/23.0
//     pendulum      12.7/15.1 12.5/12.9    -> 6.7/7.2 7.8/8.3
//     star          14.1/18.2 13.8/17.0    -> 6.8/8.8 7.3/9.3
//     orbits        19.8/23.5 17.7/21.7    -> 10.7/13.9 11.9/15.8
//     slit          14.1/17.2 13.6/14.8    -> 4.8/7.0 3.7/5.2
//     spiro         10.5/14.7 10.9/14.0    -> 5.8/8.0 5.1/6.7
//     ellipse       10.6/13.9 10.6/14.1    -> 3.3/4.9 2.8/3.9
//     tautochrone   7.7/9.6 8.4/10.4       -> 3.0/5.6 2.3/3.0
//     caustic       17.1/26.1 16.6/22.4    -> 9.1/14.8 8.5/13.8
//   The program's presents a second in the saver (scene_presents.sh, 5 s a
//   kind, load 21.6 to 14.7), before -> after: pendulum 44.7 -> 58.5, rain
//   30.0 -> 44.2, Koch 45.3 -> 46.4, corner 52.9 -> 59.2, honeycomb 23.7 ->
//   30.8, Ising 29.6 -> 35.9, solar 38.2 -> 49.8, myth 45.4 -> 59.0, globe
//   57.1 -> 59.3. Left: the dragon's p90 (its two-layer frames, the union
//   raster's crossings), and under 50 a second the rain (Qt's drawing of
//   its 1,700 one-glyph runs), honeycomb, Ising and solar (their own
//   painting, not profiled since), and Koch, whose painting is 4 to 5 ms a
//   frame (its rate is not its painting's; not looked into). All 43 kinds
//   after at 2x, one run (40 frames, load 5.9 to 7.2): every painted p90
//   within 16 ms but caustic (17.8); the highest next Ising 13.7,
//   Sierpinski 13.6, dragon 13.3; the console 14.7/20.6, over.
// - the scene painters at 2x, profiled (perf with DWARF call graphs on the
//   bench, Release, load 10 to 15, the machine shared with three other
//   builds and benches; shares of a run of 8 frames of the kind and the
//   console's 8). Qt's fillRect is 34 to 56 % of every profiled run
//   (rain, Ising, honeycomb, solar, myth, corner, pendulum, globe, the
//   console): for the math and space kinds the theme's ground and the
//   backdrop's gradient, for the classic kinds and the console their
//   opaque full-screen ground (AVX2 stores, bound by memory) and the
//   translucent bands. What the scenes draw themselves: rain's glyphs
//   (Qt's alphaPenBlt, about 15 %), Ising's cells (the toolkit's copies,
//   about 27 %), honeycomb's 66 outlines (the union raster, 27 %: 1.6
//   points is 3.2 pixels at 2x, past the thin strokes' 3, so each cell is
//   an outline swept over its box), solar's and the globe's large thin
//   circles and ellipses (the level rows, 11 and 21 %: a row's touched
//   range spans a ring's whole inside, its empty levels read and cleared).
//   Changed: the rain as a scene kind filled its rect a second time with
//   the ground paint_scene had just filled; now it paints its columns over
//   that ground (hosts painting the rain alone still fill it). Pictures:
//   12 frames at 1x and at 2x byte for byte the same. A/B, 40 frames,
//   painted median / p90 ms at 2x (load 10.6 to 10.5): before 24.9/26.1
//   23.0/23.8 -> after 18.8/19.7 16.5/17.1; in the program (saver,
//   3840x2160 at 2x, 6 s, load 14.5 to 14.9): before 27.6 and 31.5
//   presents a second, after 38.1 and 35.0. Tried and left out: the
//   console's scan band painted opaque in the colour the faint band leaves
//   over the ground (worked out from the platform's rounding, no blend of
//   a fifth of the screen): console painted median 19.7 17.2 15.9 -> 18.2
//   16.6 15.7 ms in three pairs, within the noise, not worth a colour tied
//   to the platform's arithmetic. Left: the
//   full-screen fills (the toolkit's and paint_scene's), the glyph blend,
//   the thin-stroke threshold at 2x and the level rows' empty insides;
//   every one of them is the toolkit's.
// - the thin strokes' cut and the level rows' empty insides (Release, the
//   machine shared with another helper's builds; A/B before, after, before,
//   after in the same minutes). Where a point is two pixels or more, strokes
//   up to 4 pixels (2 points) are covered by distance (the cut was 3: the
//   honeycomb's 1.6-point outlines, 3.2 pixels, were swept by the sample
//   raster over each cell's box); at 1x the cut stays at 3. A level row
//   marks the 64-pixel blocks its pieces reach and blends and clears runs
//   of those within its touched range, instead of the whole range from a
//   ring's left arc to its right one. Pictures: all 516 frames at 1x (12 a
//   kind) byte for byte the same; at 2x (4 a kind) 37 of 172 differ (radar,
//   tunnel, Koch, square wheel, corner, ellipse, pursuit, honeycomb, pi,
//   Moebius, alignment), in 1,500 to 128,000 pixels of a frame along the 3-
//   to 4-pixel strokes, most by a few levels, the most at a few sharp
//   corners; side by side nothing shows. Bench at 2x, 40 frames, painted
//   median / p90 ms, load 2.8 (A/B twice):
//     kind        before                 -> after
//     globe       5.48/6.01 5.52/6.01    -> 5.06/6.10 4.99/5.52
//     honeycomb   8.08/9.22 8.34/9.56    -> 6.65/7.48 6.64/7.24
//     caustic     7.01/11.47 7.66/13.25  -> 7.04/12.02 7.17/12.12
//     solar       6.29/7.27 6.65/7.63    -> 5.06/5.61 5.74/6.74
//   The program (scene_presents.sh, 3840x2160 at 2x, 6 s a kind, load 5.4
//   to 9.6), mean painting ms and presents a second, before -> after:
//   honeycomb 13.6 14.1 11.7 12.5 / 37.3 36.2 37.9 38.6 -> 7.3 6.4 6.2 6.2
//   / 39.6 (every run); solar 14.5 18.9 7.6 12.7 / 57.6 50.5 59.7 58.6 ->
//   8.7 11.4 10.1 6.6 / 59.4 59.3 59.4 59.7. The honeycomb's rate is now
//   its own: its cells stand still for 2 of every 8 seconds (the first 2 of
//   a 6-second run), 59.7 a second while they move. The caustic (28.9 a
//   second, 2.5 to 3.1 ms a frame) changes less often than every frame.
//   All 43 kinds after at 2x, one run (40 frames, load 7.8 to 8.4): every
//   painted p90 within 16 ms but the rain (16.1); the highest next orbits
//   14.4, dragon 14.0, caustic 13.7, Sierpinski 13.2, Ising 12.6; the
//   console 14.8/18.6, over. The program at 2x in one run (load 7.3 to
//   5.6): rain 43.2, honeycomb 39.3, Ising 43.1, solar 55.0, Koch 47.2,
//   globe 59.7, caustic 28.7, pursuit 25.4, pi 0.3 (the last three change
//   less often than every frame), radar, tunnel, square wheel, corner,
//   ellipse, Moebius and alignment 59.5 to 59.7.
// - a glyphs shape for the rain (`Painter::glyphs`): a set of galleys laid
//   out once, each placement's top left, index and colour, painted from the
//   glyph images terminals use (one per glyph, colour and scale). The rain
//   drew its 1,700 one-glyph texts through Qt's text drawing, each with its
//   pen blend and per-call cost. A sketch of the rain on it (not in this
//   change: the rain's own file switches to it): at 1x its 12 frames the
//   same to the pixel; at 2x painted median / p90 ms 11.85/12.65
//   11.94/13.10 -> 9.90/10.93 10.13/11.77 (load 6.6).
// - what holds the kinds under 50 presents a second in the program, looked
//   at kind by kind (Release, the saver at 3840x2160 at 2x, perf of
//   `vorlinth /s` as scene_presents.sh starts it):
//   Koch: its frame is 3 to 5 ms; about one frame in nine draws nothing new
//   (the outline's colour moves by less than a level), and the saver asked
//   for its next frame only 33 ms after such a frame, so the change after
//   it showed two refreshes late (306 frames in 6 s, about 262 of them presents).
//   The saver now asks for every refresh: presents 44.8 and 44.6 -> 53.6
//   and 53.2 a second (before, after, before, after; load 16.2 to 14.3).
//   A kind whose picture rarely changes (pi) builds 60 frames a second
//   instead of 30, 0.3 ms each.
//   Honeycomb: still half of every 8 s (the cells wait as circles, then as
//   hexagons), so its average can never reach 50: over 16 s (two cycles,
//   load 2.2 to 2.7) 889 frames, 26.4 presents a second, about 53 a
//   second while the cells grow. Its painting is 9 ms a frame there.
//   Ising: blend_image_over, the toolkit's copies of its 4,300 cells over
//   about 7 million pixels, is 56 to 70 % of the program's samples, the
//   backdrop's fill under them about 20 %; the scene's own sweep and draw
//   list under 3 %. The program paints it in 19 to 20 ms (bench 9.3/12.7 at
//   the same time, load 4): 45 to 46.5 presents a second at load 4, 51.4
//   at 5.8. Left to the toolkit's copies and fills.
//   Rain: Qt's blend of its glyphs 42 % and more of the samples, the ground's
//   fill 22 %; the rain's own layouts and draw list about 1 %: nothing of
//   its own to cut before the glyphs leave Qt. 42.7 a second at load 4.
//   The console (`--console`): a frame changes 34 shapes (the scan band,
//   the hub's pulsing outline and the 32 dots on the links), each a rect
//   where it was and one where it is: 68 rects, past the 64 the damage
//   merges, so the whole window is repainted (99 %). With the damage's cut
//   at 128 as a trial (not kept: the toolkit's), load 4: painted median /
//   p90 14.4/16.4 13.6/14.8 -> 7.0/10.7 6.4/9.1 ms (66 % of the window), the
//   frame's work 0.7 -> 1.25 ms (the merge is cubic in the rects).
// - the rain through the toolkit's glyphs shape: every trail row and head
//   placed from one layout per character (the rows' tops from the trail's
//   layout, kept per column in the canvas's memory: asking the layout for
//   1,700 rows a frame took the rain's frame from 0.6 to 1.8 ms). Pictures:
//   12 frames at 1x and at 2x byte for byte the same as before. A/B, 40
//   frames at 2x, load 7.8 to 8.5, painted median / p90 ms: before
//   14.0/16.7 12.4/13.7 -> after 10.0/12.2 11.2/14.5, the frame's work 0.5
//   -> 0.6 ms. In the program (6 s, load 8.3 to 8.4) no gain: 41.9 and 38.1
//   -> 38.1 and 38.5 presents a second; perf there: the sprites' blend
//   (blend_sprite) 39 % of the samples, where Qt's glyph blend was 42 %,
//   the ground's fill 29 %. Left to the toolkit's sprite blend and fills.
// - the damage's cut counts 64 changed shapes again, 128 parts (where each
//   was and where it is; it had cut at 64 parts, so the console's 34
//   changed shapes a frame repainted the whole window), and the merge keeps
//   each part's cheapest later partner instead of comparing every pair
//   after each merge (the same pairs chosen, a test compares the two).
//   Console at 2x, 40 frames, A/B twice (load 2.9): painted median / p90
//   13.75/15.12 14.50/16.64 -> 6.10/9.72 6.06/9.77 ms, 99 % -> 66 % of the
//   window; the frame's work 0.70/0.77 0.67/0.90 -> 0.75/1.02 0.76/0.85 ms.
// - the rain and Ising in the program, where their painting (19 to 24 ms at
//   2x) was the toolkit's blend over a full-screen fill that it read back
//   from memory (perf of `vorlinth /s`: the rain's sprites' blend 38 %, the
//   ground's fill 30 % of the samples; Ising's copies 55 %, the fill 18 %):
//   the fill, 33 MB, was written past the caches and each glyph or cell row
//   then read it straight back. Changed (Release, A/B in the same minutes,
//   the machine shared with other helpers' builds and benches): one set of
//   kept painting threads for every large fill, copy run and union raster
//   run (the fills and copies made new threads on every call); a large
//   opaque fill or gradient held until what paints over it needs its rows,
//   the copies writing each 16-row stripe just before they blend there
//   (a text first gets the rows it reaches, any other shape the whole fill);
//   the glyphs shape's images blended as copies, by stripes on the painting
//   threads. Pictures: all 516 frames at 1x (12 a kind) and 172 at 2x (4 a
//   kind) byte for byte as before, after each change. The program
//   (scene_presents.sh, 3840x2160 at 2x), presents a second and mean
//   painting ms: at load 3.5 to 5.6 rain 43.9 40.5 (21.9 23.7) -> 59.4 59.7
//   (9.6 6.7), Ising 41.2 38.0 (21.9 23.5) -> 53.4 55.0 (16.3 15.3); held
//   fill alone at load 6.5 to 7, Ising 47.0 43.4 (18.9 20.9) -> 59.7 59.7
//   (6.9 6.9), then the glyphs as copies, rain 53.4 54.2 (17.8 17.7) -> 59.7
//   59.1 (5.4 6.9); at load 4.5 to 9 with the machine's memory busy, rain
//   46.3 39.3 -> 56.4 56.5, Ising 42.3 38.0 -> 56.0 48.8 (every kind's
//   painting then two to three times its quiet figure: the tunnel's 17.6 to
//   19.1 ms in both builds). Bench at 2x, 40 frames, painted median / p90
//   ms, base -> after: at load 5.3 to 6.7 rain 11.18/14.32 10.05/12.84 ->
//   4.57/4.93 5.50/5.73, Ising 13.42/14.26 12.75/14.18 -> 6.21/6.52
//   6.69/6.93; at load 8.7 to 9 rain 11.69/13.20 9.76/10.35 -> 5.65/6.15
//   5.15/6.15, Ising 12.90/14.31 12.67/14.01 -> 8.24/9.32 9.24/11.15; the
//   other kinds the same or a little less. With every shape writing its own
//   rows of the held fill, the constellations' starfield wrote it a few rows
//   at a time on the painting thread (4.54/5.65 5.66/6.86 -> 7.93/8.56
//   7.49/8.18), hence the whole fill for anything but a text: 4.74/5.72
//   4.90/5.96 -> 4.43/7.05 4.62/5.95. perf of Ising after: the copies' blend
//   49 %, writing the held rows 24 % (a cached store reads its line first).
//   All 43 kinds in the program after (8 s each, load 4.6 to 4.8): rain
//   56.9, Ising 55.4, solar 53.2 (53.6 to 55.9 in both builds alternately
//   just after), tunnel 57.6, Koch 53.7, ellipse 51.8, every other kind whose
//   picture moves every frame 58.7 to 59.8; under 50 only the kinds whose
//   picture changes less often (pursuit 42.1, honeycomb 30.6, caustic 25.5,
//   Collatz 2.8, pi 0.4). Bench at 2x, all kinds, one run each (load 4.5 to
//   5.9): before, over 16 ms rain 20.56, dragon 16.72, Sierpinski 16.29;
//   after, Sierpinski 16.44 alone (alone again, both builds alternately:
//   dragon 15.12 13.48 -> 19.59 13.73, Sierpinski 17.13 13.58 -> 18.13
//   17.33: a few slow frames of the union raster in either build); the
//   console 6.34/10.46 and 7.53/10.31 -> 6.93/11.07 and 6.15/9.37.
// - the same tree on a quiet machine (Release, load 3.8 to 4.4, nothing
//   else running): at 2x every kind's painted p90 within 16 ms, the highest
//   dragon 14.75 and Sierpinski 13.71 (alone twice more: dragon 13.64 and
//   13.33, Sierpinski 13.76 and 13.10), then math-orbits 12.72 and every
//   other kind 11.5 or less: the slow union-raster frames above came with
//   a busier machine.
// - a large changed part painted in bands of rows, one painter a band, on
//   the painting threads (for pages of texts and cards), tried on every
//   part (Release, a faster machine of 15 cores, load 6.6 to 7.6, the build
//   before and after alternately, two runs each of 40 frames at 2x,
//   painted p90 ms): slower where the toolkit already shares a shape's
//   rows among its threads and each band walks the shape again: rain
//   1.68 2.27 -> 3.73 4.05, Koch 7.10 5.85 -> 10.53 10.66, sunflower 5.62
//   5.04 -> 7.87 7.91, star 4.66 4.94 -> 6.28 6.32; faster for few large
//   Qt-painted shapes (scope 1.65 1.94 -> 0.60 1.17, pendulum 2.74 2.90 ->
//   1.26 2.13). Kept only for parts of 32 texts or more, which no scene
//   has: then (load 1.4 to 2.8) every kind as before, within the spread
//   (highest p90 dragon 7.12 7.91 -> 7.83 7.88, Sierpinski 6.09 7.41 ->
//   7.78 8.35, orbits 7.28 7.87 -> 8.22 7.40), all within 16 ms.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "headless_frames.hpp"
#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/scenes/hacker_console.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

namespace {

struct SceneBenchFigures {
    double median = 0;
    double p90 = 0;
};

SceneBenchFigures scene_bench_figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 9 / 10]};
}

// The window's painting of a frame, at most this long at its p90: a frame
// of 20 ms in all (50 a second) leaves the rest to the frame's work and the
// flush to the screen.
constexpr double kPaintedBudgetMs = 16;

// A frame as the program runs it: the frame's work (input, layout, drawing
// lists), then the toolkit painting what changed since the last frame into
// the window's backing store (an image of the offscreen platform's, at the
// device's pixels), with the threads it paints on.
struct SceneBenchFrame {
    double work = 0;
    double painted = 0;
    // The part of the window painted, 0 to 1.
    double share = 0;
};

struct SceneBenchTimes {
    std::vector<double> work, painted;
    double share = 0;

    void add(const SceneBenchFrame& f) {
        work.push_back(f.work);
        painted.push_back(f.painted);
        share = std::max(share, f.share);
    }
};

SceneBenchFrame scene_bench_frame(ui_toolkit::Application& app, ui_toolkit::WindowHandle window) {
    const bench_support::TimedPresent t = bench_support::timed_present(app, window);
    return {t.work, t.painted, static_cast<double>(t.pixels) / (1920.0 * 1080.0)};
}

// "frame median .. p90 .., painted median .. p90 .. (share of the window)",
// and whether either p90 is over its budget.
bool scene_bench_line(const std::string& what, const char* scale, const SceneBenchTimes& times, double budget) {
    const auto frame = scene_bench_figures(times.work);
    const auto painted = scene_bench_figures(times.painted);
    const bool over = frame.p90 > budget || painted.p90 > kPaintedBudgetMs;
    std::printf("scale %s %-26s frame median %6.2f ms p90 %6.2f ms, painted median %6.2f ms p90 %6.2f ms (%3.0f %%)%s\n",
                scale, what.c_str(), frame.median, frame.p90, painted.median, painted.p90, 100 * times.share,
                over ? "  OVER BUDGET" : "");
    return over;
}

// Eight sessions with figures and history, and a full event log: the
// console's busiest picture.
struct ConsoleBenchData {
    std::vector<vorlinth_triggers::SessionMetricsRow> rows;
    vorlinth_desktop::SceneEventLog log;
};

ConsoleBenchData console_bench_data() {
    ConsoleBenchData data;
    for (int i = 0; i < 8; ++i) {
        vorlinth_triggers::SessionMetricsRow row;
        row.title = "bench-host-" + std::to_string(i);
        row.state_label = "connected";
        row.state_color = {57, 255, 136, 255};
        row.cpu = 10.0 * i;
        row.memory = 5.0 * i;
        row.receive = 1e5 * i;
        row.transmit = 1e4 * i;
        row.has_snapshot = true;
        for (int k = 0; k < 64; ++k)
            row.receive_history.push_back(5e4 + 4e4 * std::sin(0.3 * k + i));
        data.rows.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < vorlinth_desktop::kSceneEventLogLimit; ++i)
        data.log.push_back({"12:00:00 bench-host-" + std::to_string(i % 8) + " connected", {57, 255, 136, 255}});
    return data;
}

// The console as the operation mode paints it, full screen.
bool run_console(ui_toolkit::Application& app, const char* scale, int frames, double budget) {
    const ConsoleBenchData data = console_bench_data();
    double t = 0;
    auto window = app.open_window({.title = "console bench", .size = {1920, 1080}}, [&](ui_toolkit::Ui& ui) {
        vorlinth_desktop::SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
        vorlinth_desktop::paint_hacker_console_frame(canvas, {{0, 0}, {1920, 1080}}, data.rows, data.log, t);
    });
    app.step(true);
    SceneBenchTimes times;
    for (int i = 0; i < frames; ++i) {
        t = 60.0 * i / frames + 0.01;
        times.add(scene_bench_frame(app, window));
    }
    app.close_window(window);
    return scene_bench_line("console (8 sessions)", scale, times, budget);
}

int run(const char* scale, int frames_per_kind, bool console_only) {
    setenv("QT_SCALE_FACTOR", scale, 1);
    auto app = ui_toolkit::Application::create({.headless = true});
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().message().c_str());
        return 1;
    }
    const kestrune_ui_kit::SceneTheme theme = kestrune_ui_kit::builtin_terminal_scene_themes().front();
    const vorlinth_desktop::SceneFeed feed{};
    std::uint8_t kind = 0;
    double t = 0;
    auto window = (*app)->open_window({.title = "scene bench", .size = {1920, 1080}}, [&](ui_toolkit::Ui& ui) {
        vorlinth_desktop::SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
        paint_scene(canvas, {{0, 0}, {1920, 1080}}, kind, t, theme, feed);
    });
    (*app)->step(true);

    bool over = false;
    const double budget = std::strtof(scale, nullptr) > 1.5F ? 12.0 : 8.0;
    // SCENE_BENCH_KINDS=3,11,18 measures only those kinds (A/B runs of a few).
    const char* only = std::getenv("SCENE_BENCH_KINDS");
    const auto wanted = [&](std::size_t k) {
        if (!only || !*only) return true;
        const std::string list = std::string(",") + only + ",";
        std::string item = ",";
        item += std::to_string(k);
        item += ',';
        return list.find(item) != std::string::npos;
    };
    const bool each = std::getenv("SCENE_BENCH_EACH") != nullptr;
    const char* shots = std::getenv("SCENE_BENCH_SHOTS");
    for (std::size_t k = 0; !console_only && k < vorlinth_desktop_prefs::workspace::kSceneKindCount; ++k) {
        if (!wanted(k)) continue;
        kind = static_cast<std::uint8_t>(k);
        SceneBenchTimes times;
        for (int i = 0; i < frames_per_kind; ++i) {
            // Spread over a minute of scene time, which holds every cycle's
            // busiest moment of the scenes built so far.
            t = 60.0 * i / frames_per_kind + 0.01;
            if (const char* at = std::getenv("SCENE_BENCH_AT")) t = std::atof(at);
            const SceneBenchFrame f = scene_bench_frame(**app, window);
            times.add(f);
            if (each) std::printf("  kind %2zu t %6.2f frame %7.2f ms painted %7.2f ms\n", k, t, f.work, f.painted);
            if (shots) {
                char name[64];
                std::snprintf(name, sizeof name, "/kind-%02zu-t-%05.2f.png", k, t);
                if (const auto shot = (*app)->screenshot(window, std::strtof(scale, nullptr)))
                    (void)ui_toolkit::save_png(*shot, std::string(shots) + name);
            }
        }
        char what[40];
        std::snprintf(what, sizeof what, "kind %2zu %s", k,
                      std::string(vorlinth_desktop_prefs::workspace::scene_id(
                                      static_cast<vorlinth_desktop_prefs::workspace::SceneKind>(k)))
                          .c_str());
        over |= scene_bench_line(what, scale, times, budget);
    }
    (*app)->close_window(window);
    over |= run_console(**app, scale, frames_per_kind, budget);
    std::printf("scale %s: %d frames per kind, budget frame p90 %.0f ms, painted p90 %.0f ms: %s\n", scale,
                frames_per_kind, budget, kPaintedBudgetMs, over ? "some kinds over" : "all kinds within");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A line per kind as it is measured, also into a file or pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool console_only = std::erase(args, "--console") > 0;
    const int frames_per_kind = args.size() == 4 && args[2] == "--frames" ? std::atoi(args[3].c_str()) : 40;
    if (args.size() >= 2 && args[0] == "--scale") return run(args[1].c_str(), std::max(frames_per_kind, 2), console_only);
    int rc = 0;
    for (const char* scale : {" --scale 1", " --scale 2"})
        rc |= std::system((std::string(argv[0]) + scale + (console_only ? " --console" : "")).c_str());
    return rc == 0 ? 0 : 1;
}
